#include "camera/CameraChaseActorAbsNormal.h"
#include "camera/CameraChaseActorHelicopter.h"
#include "camera/CameraChaseActorRelNormal.h"
#include "camera/CameraChaseActorSmoothLockedOffsetGlobal.h"
#include "camera/CameraChaseActorSmoothWGS84.h"
#include "camera/CameraChaseActorSmoothWatchActorRelNormal.h"
#include "camera/CameraChaseActorStationary.h"
#include "camera/CameraChaseCommon.h"
#include "camera/CameraChaseSurfaceReference.h"
#include "camera/CameraLockedRelative.h"
#include "core/HandlerMouseState.h"
#include "core/KelmTestSupport.h"
#include "core/KeyboardTestSupport.h"
#include "core/SceneTestSupport.h"
#include "core/VectorTestSupport.h"
#include "model/ModelTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace Kelm
{
namespace
{

using test::captured;
using test::expectNear;

const float pi = std::numbers::pi_v<float>;
// The camera starts four box lengths behind the actor, and the box counts 1 while the actor's model
// is still loading: the actor of the fixture below is such an actor.
constexpr float behind = 4.0f;

void expectAxes(const Camera& cam, const Vector& look, const Vector& normal, float tolerance = 1e-5f)
{
    expectNear(cam.getLookDirection(), look, tolerance);
    expectNear(cam.getNormalDirection(), normal, tolerance);
}

// A windowless view with one actor at the origin, looking along +x.
class ChaseCamera : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = test::SceneTestView::New();
        actor = WO::New();
        view->getWorldContainer()->push_back(actor);
    }

    // Makes the mode's camera for the view's actor; returns what starting it printed.
    std::string switchTo(int mode, bool withActor = true)
    {
        return captured([&] {
            if (withActor)
                view->setActor(actor);
            view->setCameraMode(mode);
        });
    }
    Camera& cam() const { return *view->getCamera(); }
    // What the renderer asks of the camera once per drawn frame.
    std::string frame() const
    {
        return captured([&] { view->getCamera()->update(); });
    }

    test::SceneTestView::Ptr view;
    WO* actor = nullptr;
};

std::string noActorLines(const std::string& kindLine, const std::string& nullName = "NULL")
{
    return "No actor has been specified to watch, so defaulting to\n"
           "glView's current actor; however,\n"
           "glView->getActor() returned " +
           nullName + ". No current Actor set.\n" + kindLine +
           "Not starting to chase current actor; returning prematurely.\n";
}

TEST_F(ChaseCamera, KindsThatNeedAnActorSayWhyTheyDoNotStartAndStayPut)
{
    struct Case
    {
        int mode;
        std::string lines;
    };
    const std::string smooth = noActorLines("CameraChaseActorSmooth (or decendant) cannot track NULL actor.\n");
    const Case cases[] = {
        {1, noActorLines("CameraChaseActorHelicopter cannot track NULL actor.\n")},
        {2, noActorLines("CameraChaseActorStationary cannot track NULL actor.\n")},
        {3, noActorLines("CameraChaseActorAbsNormal cannot track NULL actor.\n")},
        {4, smooth},
        {5, noActorLines("CameraChaseActorRelNormal cannot track NULL actor.\n")},
        {6, smooth},
        {7, smooth},
        {12, noActorLines("CameraChaseActorSmoothWGS84 (or decendant) cannot track nullptr actor.\n", "nullptr")},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(switchTo(c.mode, false), c.lines);
        cam().setPosition(Vector(1, 2, 3));
        const std::string printed = frame();
        // Only the stationary camera asks again every frame.
        EXPECT_EQ(printed, c.mode == 2 ? c.lines : "");
        expectNear(cam().getPosition(), {1, 2, 3});
        expectAxes(cam(), {1, 0, 0}, {0, 0, 1});
    }
    // These do nothing at all without an actor.
    for (const int mode : {8, 9, 10})
    {
        SCOPED_TRACE(mode);
        (void)switchTo(mode, false);
        cam().setPosition(Vector(1, 2, 3));
        EXPECT_EQ(frame(), "");
        expectNear(cam().getPosition(), {1, 2, 3});
    }
}

// ---- smooth chase

SDL_MouseWheelEvent wheel(int y)
{
    SDL_MouseWheelEvent e{};
    e.type = SDL_MOUSEWHEEL;
    e.y = y;
    return e;
}

SDL_MouseButtonEvent button(Uint8 which)
{
    SDL_MouseButtonEvent e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button = which;
    return e;
}

TEST_F(ChaseCamera, SmoothRatioStepsByTheWheelStopsAtZeroAndTheMiddleButtonResetsIt)
{
    (void)switchTo(4);
    auto& smooth = dynamic_cast<CameraChaseActorSmooth&>(cam());
    struct Case
    {
        float from;
        int wheelY;
        float to;
        const char* printed;
    };
    const Case cases[] = {
        {0.03f, 1, 0.08f, "Camera ratio is 0.08...\n"},
        // 0.03 - 0.05 is below zero: held at 0.
        {0.03f, -1, 0.0f, "Camera ratio is 0...\n"},
        // 0.05 - 0.05 is about zero: back to the default.
        {0.05f, -1, 0.03f, "Camera ratio is 0.03...\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        smooth.setCameraRatio(c.from);
        EXPECT_EQ(captured([&] { smooth.onMouseWheelScroll(wheel(c.wheelY)); }), c.printed);
        EXPECT_FLOAT_EQ(smooth.getCameraRatio(), c.to);
    }
    smooth.setCameraRatio(0.5f);
    smooth.onMouseDown(button(SDL_BUTTON_LEFT));
    EXPECT_FLOAT_EQ(smooth.getCameraRatio(), 0.5f);
    smooth.onMouseDown(button(SDL_BUTTON_MIDDLE));
    EXPECT_FLOAT_EQ(smooth.getCameraRatio(), 0.03f);
}

// Actor at (10, 20, 0) heading along +y: the joint holds the camera 4 behind it, pitched down by
// pi / 8 about the actor's left, so at (10, 20 - 4 cos(pi/8), 4 sin(pi/8)).
TEST_F(ChaseCamera, SmoothWithRatioOneSitsWhereTheJointPutsItAndLooksLevelAtTheActor)
{
    actor->rotateAboutGlobalZ(pi / 2);
    actor->setPosition(Vector(10, 20, 0));
    (void)switchTo(4);
    auto& smooth = dynamic_cast<CameraChaseActorSmooth&>(cam());
    EXPECT_TRUE(smooth.isLockedWRTparent());
    smooth.setCameraRatio(1);
    (void)frame();
    expectNear(cam().getPosition(), {10, 20 - behind * std::cos(pi / 8), behind * std::sin(pi / 8)}, 1e-4f);
    expectAxes(cam(), {0, 1, 0}, {0, 0, 1});

    // The actor turns a quarter further: the joint carries the camera round to stay behind it.
    actor->rotateAboutGlobalZ(pi / 2);
    (void)frame();
    expectNear(cam().getPosition(), {10 + behind * std::cos(pi / 8), 20, behind * std::sin(pi / 8)}, 1e-4f);
    expectAxes(cam(), {-1, 0, 0}, {0, 0, 1});
}

TEST_F(ChaseCamera, SmoothWithRatioZeroStaysButKeepsTurningAndAClimbingActorLiftsIt)
{
    (void)switchTo(4);
    auto& smooth = dynamic_cast<CameraChaseActorSmooth&>(cam());
    smooth.setCameraRatio(0);
    (void)frame();
    const Vector stay = cam().getPosition();
    actor->setPosition(Vector(stay.x, stay.y + 10, stay.z));
    (void)frame();
    expectNear(cam().getPosition(), stay);
    expectAxes(cam(), {0, 1, 0}, {0, 0, 1});

    // Climbing above the camera lifts it to the actor's height at once, whatever the ratio.
    smooth.setCameraRatio(0.03f);
    actor->setPosition(Vector(stay.x, stay.y + 10, 50));
    (void)frame();
    EXPECT_FLOAT_EQ(cam().getPosition().z, 50);
}

// Actor at the origin heading along +x: with ratio 1 the camera sits at (-4 cos(pi/8), 0, 4 sin(pi/8)).
TEST_F(ChaseCamera, WatchingKindsPitchTowardsTheActorAndTheRelNormalOneRollsWithIt)
{
    const float c = std::cos(pi / 8);
    const float s = std::sin(pi / 8);
    (void)switchTo(6);
    dynamic_cast<CameraChaseActorSmooth&>(cam()).setCameraRatio(1);
    (void)frame();
    expectNear(cam().getPosition(), {-behind * c, 0, behind * s}, 1e-4f);
    // Down at the actor; the upright rule keeps the left horizontal.
    expectAxes(cam(), {c, 0, -s}, {s, 0, c});

    // Rolled a quarter turn about its look, the actor's normal is (0, -1, 0) and the joint holds the
    // camera at (-4 cos, -4 sin, 0); looking along (c, s, 0) with that normal gives normal (s, -c, 0).
    actor->rotateAboutGlobalX(pi / 2);
    (void)switchTo(7);
    dynamic_cast<CameraChaseActorSmooth&>(cam()).setCameraRatio(1);
    (void)frame();
    expectNear(cam().getPosition(), {-behind * c, -behind * s, 0}, 1e-4f);
    expectAxes(cam(), {c, s, 0}, {s, -c, 0});
}

// ---- joint and rigid chases

TEST_F(ChaseCamera, AbsNormalStartsBehindTheActorWhateverItsHeadingAndLevelWhateverItsPitch)
{
    struct Case
    {
        const char* name;
        float heading;
        float pitchUp;
        Vector camera;
        Vector look;
    };
    const Case cases[] = {
        {"heading 0", 0, 0, {-behind, 0, 0}, {1, 0, 0}},
        {"heading 90", pi / 2, 0, {0, -behind, 0}, {0, 1, 0}},
        {"heading 90, nose up 30", pi / 2, pi / 6, {0, -behind, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        actor->resetDisplayMatrix();
        actor->rotateAboutGlobalY(-c.pitchUp);
        actor->rotateAboutGlobalZ(c.heading);
        actor->setPosition(Vector(0, 0, 0));
        (void)switchTo(3);
        EXPECT_TRUE(cam().isLockedWRTparent());
        (void)frame();
        expectNear(cam().getPosition(), c.camera, 1e-4f);
        expectAxes(cam(), c.look, {0, 0, 1});

        // The joint carries the camera along with the actor.
        actor->setPosition(Vector(5, 5, 5));
        (void)frame();
        expectNear(cam().getPosition(), c.camera + Vector(5, 5, 5), 1e-4f);
    }
}

TEST_F(ChaseCamera, RelNormalRidesRigidlyAtTheChaseDistanceWithTheActorsOrientation)
{
    actor->rotateAboutGlobalZ(pi / 2);
    actor->setPosition(Vector(5, 5, 5));
    (void)switchTo(5);
    expectNear(cam().getPosition(), {5, 5 - behind, 5}, 1e-5f);
    dynamic_cast<CameraChaseActorRelNormal&>(cam()).setChaseDistance(-10);
    expectNear(cam().getPosition(), {5, -5, 5}, 1e-5f);
    expectAxes(cam(), {0, 1, 0}, {0, 0, 1});

    actor->rotateAboutGlobalX(pi / 2);
    actor->setPosition(Vector(0, 0, 0));
    (void)frame();
    expectNear(cam().getPosition(), actor->getLookDirection() * -10.0f, 1e-5f);
    expectAxes(cam(), actor->getLookDirection(), actor->getNormalDirection());
    EXPECT_FALSE(cam().isLockedWRTparent());
}

TEST_F(ChaseCamera, RelNormalMadeWithoutAnActorStartsFourBehindTheOneItIsGiven)
{
    (void)switchTo(5, false);
    actor->setPosition(Vector(2, 0, 0));
    (void)captured([&] { cam().watchActor(actor); });
    expectNear(cam().getPosition(), {2 - behind, 0, 0});
}

TEST_F(ChaseCamera, StationaryOnlyTurnsTowardsTheActorAndRefusesToAttach)
{
    actor->setPosition(Vector(10, 10, 0));
    (void)switchTo(2);
    expectNear(cam().getPosition(), {0, 0, 0});
    const float r = std::sqrt(0.5f);
    expectAxes(cam(), {r, r, 0}, {0, 0, 1});
    EXPECT_EQ(captured([&] { cam().attachCameraToWO(actor, Vector(10, 10, 0)); }),
              "CamerChaseActorStationary only watches an actor. It does not follow it via\n"
              "joint attachment. Use another CameraChase type to always watch and follow an actor\n.");
    EXPECT_FALSE(cam().isLockedWRTparent());
    EXPECT_EQ(cam().getParentWO(), nullptr);

    actor->setPosition(Vector(0, 0, 10));
    (void)frame();
    expectNear(cam().getPosition(), {0, 0, 0});
    expectNear(cam().getLookDirection(), {0, 0, 1});
}

TEST_F(ChaseCamera, HelicopterCirclesTheActorOnceEvery270FramesLookingAtIt)
{
    const Vector centre(1, 2, 3);
    actor->setPosition(centre);
    (void)switchTo(1);
    const double step = std::numbers::pi / 135;
    const double elevation = std::numbers::pi / 8;
    (void)frame();
    expectNear(cam().getPosition(),
               centre + Vector(static_cast<float>(30 * std::cos(elevation) * std::cos(step)),
                               static_cast<float>(30 * std::sin(step)),
                               static_cast<float>(-30 * std::sin(elevation) * std::cos(step))),
               1e-4f);
    expectNear(cam().getLookDirection(), (centre - cam().getPosition()).getNormalized());

    // Back at azimuth 0 after 2 pi / (pi / 135) = 270 steps, or one more when float sums fall short:
    // at actor + (30 cos(pi/8), 0, -30 sin(pi/8)).
    const Vector start = centre + Vector(27.716f, 0, -11.481f);
    int frames = 1;
    while (frames < 300 && (cam().getPosition() - start).magnitude() > 1e-3f)
    {
        (void)frame();
        ++frames;
    }
    EXPECT_TRUE(frames == 270 || frames == 271) << frames;
}

TEST_F(ChaseCamera, LockedKindsSitAtTheOffsetAndLeaveTheOrientationToTheUser)
{
    // A quarter turn about +x: the actor's normal is (0, -1, 0).
    actor->rotateAboutGlobalX(pi / 2);
    actor->setPosition(Vector(4, 5, 6));
    (void)switchTo(9);
    (void)frame();
    expectNear(cam().getPosition(), {4, 5, 5});
    expectAxes(cam(), {1, 0, 0}, {0, 0, 1});
    cam().changeLookAtViaMouse(0, 100);
    const Vector turned = cam().getLookDirection();
    (void)frame();
    expectNear(cam().getLookDirection(), turned);

    (void)switchTo(10);
    (void)frame();
    // (0, 0, -1) in the actor's axes is minus its normal.
    expectNear(cam().getPosition(), {4, 6, 6});
}

TEST_F(ChaseCamera, LockedOffsetFollowsOnlyTheViewsActorAndKeepsItsOrientationOnTopOfIt)
{
    actor->setPosition(Vector(4, 5, 6));
    (void)switchTo(8);
    cam().changeLookAtViaMouse(100, 50);
    const Vector look = cam().getLookDirection();
    const Vector normal = cam().getNormalDirection();
    WO* other = WO::New();
    view->getWorldContainer()->push_back(other);
    other->setPosition(Vector(-7, 0, 0));
    (void)captured([&] { cam().watchActor(other); });
    (void)frame();
    expectNear(cam().getPosition(), {4, 5, 6});
    expectAxes(cam(), look, normal);
}

// ---- the actor's size

// The actor's model arrives with one triangle spanning (-1, -0.5, -0.3) to (2, 0.5, 0.5): box
// lengths (3, 1, 0.8), so "behind" is 4 x 3 = 12 and the WGS 84 chase rises 2.5 x 0.8 = 2.
class SizedActorChase : public ChaseCamera
{
protected:
    void SetUp() override
    {
        ChaseCamera::SetUp();
        model = new test::ModelWithData(actor);
        actor->setModel(model);
    }
    void arrive() { model->arrive({{{{-1, -0.5f, -0.3f}, {2, 0.5f, 0.5f}, {0, 0, 0}}, {0, 1, 2}}}); }

    static constexpr float sizedBehind = 4.0f * 3.0f;
    test::ModelWithData* model = nullptr;
};

TEST_F(SizedActorChase, StartedWhileTheModelLoadsTheChaseUsesABoxOfOneAndARestartTheArrivedBox)
{
    expectNear(actorBoxLengths(*actor), {1, 1, 1});
    (void)switchTo(3);
    (void)frame();
    expectNear(cam().getPosition(), {-behind, 0, 0}, 1e-4f);

    arrive();
    expectNear(actorBoxLengths(*actor), {3, 1, 0.8f});
    (void)captured([&] { cam().watchActor(actor); });
    (void)frame();
    expectNear(cam().getPosition(), {-sizedBehind, 0, 0}, 1e-4f);
}

// Actor at (10, 20, 0) heading along +y: every kind that starts behind it starts 12 back.
TEST_F(SizedActorChase, KindsThatStartBehindTheActorScaleWithItsBox)
{
    actor->rotateAboutGlobalZ(pi / 2);
    actor->setPosition(Vector(10, 20, 0));
    arrive();
    struct Case
    {
        int mode;
        Vector camera;
    };
    const Case cases[] = {
        {3, {10, 20 - sizedBehind, 0}},
        // Ratio 1: where the joint puts it, pitched down by pi / 8 about the actor's left.
        {4, {10, 20 - sizedBehind * std::cos(pi / 8), sizedBehind * std::sin(pi / 8)}},
        {5, {10, 20 - sizedBehind, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        (void)switchTo(c.mode);
        if (auto* smooth = dynamic_cast<CameraChaseActorSmooth*>(&cam()))
            smooth->setCameraRatio(1);
        (void)frame();
        expectNear(cam().getPosition(), c.camera, 1e-4f);
    }

    (void)switchTo(12);
    expectNear(dynamic_cast<CameraChaseActorSmoothWGS84&>(cam()).getChaseOffset(), {-sizedBehind, 0, 2.5f * 0.8f});
    // The orbit is as long as the start is far: with Alt the camera closes on 12 behind the actor.
    const test::HeldKeys alt({SDL_SCANCODE_LALT});
    for (int i = 0; i < 40; ++i)
        (void)frame();
    expectNear(cam().getPosition(), {10, 20 - sizedBehind, 0}, 1e-4f);
}

// ---- WGS 84 chase

// Earth-centred point of a geodetic one, the textbook way.
VectorT<double> earthCentred(double latDeg, double lonDeg, double height)
{
    constexpr double a = 6378137.0;
    constexpr double e2 = 0.0066943799901413165;
    const double lat = latDeg * std::numbers::pi / 180;
    const double lon = lonDeg * std::numbers::pi / 180;
    const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
    return {(n + height) * std::cos(lat) * std::cos(lon), (n + height) * std::cos(lat) * std::sin(lon),
            (n * (1 - e2) + height) * std::sin(lat)};
}

// Geodetic point of an earth-centred one by fixed-point iteration on the latitude.
VectorT<double> geodetic(const VectorT<double>& p)
{
    constexpr double a = 6378137.0;
    constexpr double e2 = 0.0066943799901413165;
    const double r = std::hypot(p.x, p.y);
    double lat = std::atan2(p.z, r * (1 - e2));
    double height = 0;
    for (int i = 0; i < 20; ++i)
    {
        const double n = a / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
        height = r / std::cos(lat) - n;
        lat = std::atan2(p.z, r * (1 - e2 * n / (n + height)));
    }
    return {lat * 180 / std::numbers::pi, std::atan2(p.y, p.x) * 180 / std::numbers::pi, height};
}

VectorT<double> toDouble(const Vector& v) { return {v.x, v.y, v.z}; }

// A level ground at one height, over a patch of latitudes.
class FlatGround : public CameraChaseSurfaceReference
{
public:
    explicit FlatGround(double heightIn) : height(heightIn) {}
    bool covers(const VectorT<double>& g) const override { return g.x > 40 && g.x < 50; }
    double getSurfaceHeight(const VectorT<double>&) const override { return height; }

private:
    double height;
};

class WGS84Chase : public ChaseCamera
{
protected:
    void SetUp() override
    {
        ChaseCamera::SetUp();
        (void)switchTo(12);
        wgs = &dynamic_cast<CameraChaseActorSmoothWGS84&>(cam());
    }
    CameraChaseActorSmoothWGS84* wgs = nullptr;
};

TEST_F(WGS84Chase, StartsBehindAndAboveByTheActorsSizeAndEasesTowardsThatPlace)
{
    const Vector desired(-behind, 0, 2.5f);
    expectNear(wgs->getChaseOffset(), desired);
    // The start ran one frame from the origin at ratio 0.06.
    const Vector first = desired * 0.06f;
    expectNear(cam().getPosition(), first);
    (void)frame();
    expectNear(cam().getPosition(), first + (desired - first) * 0.06f);
    expectNear(cam().getLookDirection(), (actor->getPosition() - cam().getPosition()).getNormalized());
}

TEST_F(WGS84Chase, OrbitModeClosesThreeQuartersOfTheWayBehindTheActorEachFrame)
{
    actor->rotateAboutGlobalZ(pi / 2);
    // Orbit distance 4 at the start: the orbit point is 4 behind the actor along its look, (0, -4, 0).
    const Vector orbitPoint(0, -behind, 0);
    const test::HeldKeys alt({SDL_SCANCODE_LALT});
    const Vector before = cam().getPosition();
    (void)frame();
    expectNear(cam().getPosition() - orbitPoint, (before - orbitPoint) * 0.25f);

    // With Alt, moving the mouse down by 50 pixels makes the orbit half as long again.
    SDL_MouseMotionEvent move{};
    move.type = SDL_MOUSEMOTION;
    move.yrel = 50;
    wgs->onMouseMove(move);
    for (int i = 0; i < 40; ++i)
        (void)frame();
    expectNear(cam().getPosition(), {0, -6, 0}, 1e-4f);
}

TEST_F(WGS84Chase, CameraBelowTheGroundIsLiftedToOneMetreAboveItWhereItStands)
{
    // The world's origin sits on the ellipsoid at 45 N 10 E.
    const VectorT<double> origin = earthCentred(45, 10, 0);
    const Vector before = cam().getPosition();
    const Vector offset = wgs->getChaseOffset();
    const Vector unlifted = before + (offset - before) * 0.06f;

    const FlatGround low(-100);
    wgs->setSurfaceReference(&low, origin);
    EXPECT_EQ(frame(), "");
    expectNear(cam().getPosition(), unlifted);

    cam().setPosition(before);
    const FlatGround high(100);
    wgs->setSurfaceReference(&high, origin);
    EXPECT_EQ(frame(), "Camera is below surface, moving it up...\n");
    const VectorT<double> wanted = geodetic(toDouble(unlifted) + origin);
    const VectorT<double> got = geodetic(toDouble(cam().getPosition()) + origin);
    EXPECT_NEAR(got.z, 101, 1e-3);
    EXPECT_NEAR(got.x, wanted.x, 1e-8);
    EXPECT_NEAR(got.y, wanted.y, 1e-8);
}

TEST_F(WGS84Chase, MiddleButtonResetsTheRatioAndTheOrbit)
{
    HandlerMouseState& mouse = *cam().getMouseHandler();
    const SDL_MouseButtonEvent middle = button(SDL_BUTTON_MIDDLE);
    mouse.onMouseDown(middle);
    EXPECT_EQ(captured([&] { wgs->onMouseWheelScroll(wheel(1)); }), "Camera ratio is 0.11...\n");
    EXPECT_EQ(captured([&] { wgs->onMouseDown(middle); }),
              "Reset Cam velocity multiplier due to middle button click...\n");
    SDL_MouseButtonEvent release = middle;
    release.type = SDL_MOUSEBUTTONUP;
    mouse.onMouseUp(release);
    // Orbit distance 10 now: with Alt the camera closes on 10 behind the actor.
    const test::HeldKeys alt({SDL_SCANCODE_LALT});
    for (int i = 0; i < 40; ++i)
        (void)frame();
    expectNear(cam().getPosition(), {-10, 0, 0}, 1e-4f);
    // And the ratio is back at 0.06: one step down from it is about 0.01.
    EXPECT_EQ(captured([&] { wgs->onMouseWheelScroll(wheel(-1)); }), "Camera ratio is 0.01...\n");
}

} // namespace
} // namespace Kelm
