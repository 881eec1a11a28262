/*
 * Exercises the EZNav camera at three levels. The first is a camera with no view: wheel counts,
 * setting the multiplier, the middle-button reset, right-button travel, drag look and orbiting a
 * bare object. The second is a windowless test view whose pick hook puts a probe under the mouse.
 * The third is a real window's event loop fed with pushed SDL events. Printed lines are captured
 * and compared, and modifier keys are held through HeldKeys scopes or setKeyHeld so that the
 * camera's keyboard-state reads see them.
 */
#include "camera/CameraStandardEZNav.h"
#include "core/EngineViewTestSupport.h"
#include "core/HandlerMouseState.h"
#include "core/KelmTestSupport.h"
#include "core/VectorTestSupport.h"
#include "core/KeyboardTestSupport.h"
#include "model/Model.h"
#include "scene/SelectionQueryResult.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace Kelm
{
namespace
{

using test::captured;
using test::HeldKeys;

void expectVectorNear(const Vector& actual, const Vector& expected) { test::expectNear(actual, expected, 1e-4f); }

// Only y is set, and the camera reads only its sign.
SDL_MouseWheelEvent wheelBy(int y)
{
    SDL_MouseWheelEvent e{};
    e.y = y;
    return e;
}

// Each test gets a windowless engine and a camera with no view, so steps that need the view, such
// as picking, are skipped; the camera is destroyed before the engine.
class EZNav : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine.emplace();
        mouse = std::make_unique<HandlerMouseState>();
        cam = std::make_unique<CameraStandardEZNav>(nullptr, mouse.get());
    }
    void TearDown() override
    {
        cam.reset();
        engine.reset();
    }

    // Returns what the scroll prints.
    std::string scroll(int y) { return captured([&] { cam->onMouseWheelScroll(wheelBy(y)); }); }

    std::optional<test::WindowlessEngine> engine;
    std::unique_ptr<HandlerMouseState> mouse;
    std::unique_ptr<CameraStandardEZNav> cam;
};

TEST_F(EZNav, WheelCountSetsTheMultiplierWithItsInverseBelowZero)
{
    // One step up from the starting count of 1 gives 2; the printed velocity 0.7 is 0.35 times 2.
    EXPECT_EQ(scroll(1), "Cam velocity multiplier 2, wheelScroll count 2, velocity (m/frame) 0.7\n");
    // Sets the count back to 1 for the table.
    cam->setVelocityMultiplier(1.0f);

    struct Step
    {
        int y;
        int count;
        float multiplier;
    };
    // From 1: down to 0 (a stopped camera flies at 1), -1 (1 / 1), -2 (1 / 2); a still wheel keeps it.
    const Step steps[] = {{-1, 0, 1.0f}, {-1, -1, 1.0f}, {-3, -2, 0.5f}, {0, -2, 0.5f}, {1, -1, 1.0f}};
    // A y of -3 moves the count by one step only, since just the sign of y is read.
    for (const auto& step : steps)
    {
        (void)scroll(step.y);
        EXPECT_EQ(cam->getWheelScrollCount(), step.count) << step.y;
        EXPECT_FLOAT_EQ(cam->getVelocityMultiplier(), step.multiplier) << step.y;
    }
    cam->setVelocityMultiplier(1.0f);
    // One step down from 1 gives count 0, which still flies at multiplier 1 and velocity 0.35.
    EXPECT_EQ(scroll(-1), "Cam velocity multiplier 1, wheelScroll count 0, velocity (m/frame) 0.35\n");
    (void)scroll(-1);
    // Two more steps reach -2, with the inverse 0.5 and velocity 0.175.
    EXPECT_EQ(scroll(-1), "Cam velocity multiplier 0.5, wheelScroll count -2, velocity (m/frame) 0.175\n");
}

TEST_F(EZNav, LeftCtrlScrollsTenAndWithLeftAltAHundred)
{
    {
        const HeldKeys ctrl{SDL_SCANCODE_LCTRL};
        // 1 + 10 = 11, and 0.35 times 11 is 3.85.
        EXPECT_EQ(scroll(1), "Cam velocity multiplier 11, wheelScroll count 11, velocity (m/frame) 3.85\n");
    }
    cam->setVelocityMultiplier(1.0f);
    {
        const HeldKeys ctrlAlt{SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT};
        (void)scroll(1);
        // 1 + 100 = 101; two steps of 100 down then reach -99, whose inverse is the multiplier.
        EXPECT_EQ(cam->getWheelScrollCount(), 101);
        (void)scroll(-1);
        (void)scroll(-1);
        EXPECT_EQ(cam->getWheelScrollCount(), -99);
        EXPECT_FLOAT_EQ(cam->getVelocityMultiplier(), 1.0f / 99.0f);
    }
    {
        // Alt alone is no step of its own.
        const HeldKeys alt{SDL_SCANCODE_LALT};
        (void)scroll(1);
        // With Alt alone, one step of 1 takes -99 to -98.
        EXPECT_EQ(cam->getWheelScrollCount(), -98);
    }
}

TEST_F(EZNav, SetMultiplierKeepsTheMagnitudeAndCountsItsWholePart)
{
    struct Case
    {
        float multiplier;
        float stored;
        int count;
        const char* line;
    };
    // -3.7 is stored as 3.7 and counted 3 by truncation; 0.25 counts 4 from its inverse.
    const Case cases[] = {
        {0.25f, 0.25f, 4, "Cam velocity multiplier 0.25, wheelScroll count 4\n"},
        {-3.7f, 3.7f, 3, "Cam velocity multiplier 3.7, wheelScroll count 3\n"},
        {1.0f, 1.0f, 1, "Cam velocity multiplier 1, wheelScroll count 1\n"},
        // A multiplier of 0 has no finite inverse: the count holds at the largest int.
        {0.0f, 0.0f, INT_MAX, "Cam velocity multiplier 0, wheelScroll count 2147483647\n"},
    };
    for (const auto& c : cases)
    {
        // The printed line is compared exactly, so its number formatting is tested too.
        EXPECT_EQ(captured([&] { cam->setVelocityMultiplier(c.multiplier); }), c.line);
        EXPECT_FLOAT_EQ(cam->getVelocityMultiplier(), c.stored);
        EXPECT_EQ(cam->getWheelScrollCount(), c.count);
    }
}

TEST_F(EZNav, MiddleButtonResetsTheMultiplier)
{
    (void)scroll(1);
    (void)scroll(1);
    SDL_MouseButtonEvent press{};
    press.button = SDL_BUTTON_MIDDLE;
    // The mouse state learns of the press first, because the camera reads middleDown from it.
    mouse->onMouseDown(press);
    // This camera has no view to pick through; the reset needs none.
    EXPECT_EQ(captured([&] { cam->onMouseDown(press); }),
              "WARNING: Camera has nullptr glView. Ignoring Kelm::Camera::onMouseDown()...\n"
              "Reset Cam velocity multiplier due to middle button click...\n");
    // Two scrolls had raised the count to 3; the press returns both values to 1.
    EXPECT_EQ(cam->getWheelScrollCount(), 1);
    EXPECT_EQ(cam->getVelocityMultiplier(), 1.0f);
}

TEST_F(EZNav, HoldingTheRightButtonTravelsOneStepPerFrame)
{
    (void)captured([&] { cam->setVelocityMultiplier(2.0f); });
    mouse->rightDown = true;
    for (int frame = 0; frame < 10; ++frame)
        cam->update();
    // 10 frames x 0.35 x 2
    expectVectorNear(cam->getPosition(), {7, 0, 0});
    {
        // Left Shift reverses the travel, and ten frames bring the camera back to the origin.
        const HeldKeys shift{SDL_SCANCODE_LSHIFT};
        for (int frame = 0; frame < 10; ++frame)
            cam->update();
    }
    expectVectorNear(cam->getPosition(), {0, 0, 0});
    mouse->rightDown = false;
    // Without the right button, update does not move the camera.
    cam->update();
    expectVectorNear(cam->getPosition(), {0, 0, 0});

    // Steps without a distance take the multiplier too; sideways along the camera's left.
    cam->moveInLookDirection();
    cam->moveLeft();
    // That is 0.35 times 2 forward along x, then 0.7 to the left along y.
    expectVectorNear(cam->getPosition(), {0.7f, 0.7f, 0});
    cam->moveOppositeLookDirection();
    cam->moveRight();
    cam->moveInLookDirection(1.0f);
    // The back and right steps undo those, and the explicit distance 1 ignores the multiplier.
    expectVectorNear(cam->getPosition(), {1, 0, 0});
}

TEST_F(EZNav, DraggingLooksAroundWithoutStepping)
{
    mouse->rightDown = true;
    mouse->xrel = 285;
    mouse->yrel = -40;
    cam->onMouseMove(SDL_MouseMotionEvent{});
    // Looking does not move the camera.
    expectVectorNear(cam->getPosition(), {0, 0, 0});
    // -1 radian about +z, then 40/285 radian up about the turned left axis.
    const float pitch = -40.0f / 285.0f;
    expectVectorNear(cam->getLookDirection(),
                     {std::cos(1.0f) * std::cos(pitch), -std::sin(1.0f) * std::cos(pitch), -std::sin(pitch)});
}

// A target at the origin, the camera 10 units away at (6, 8, 0).
class EZNavOrbit : public EZNav
{
protected:
    void SetUp() override
    {
        EZNav::SetUp();
        target.reset(WO::New());
        // With the attach point at the origin, this is sqrt(36 + 64) = 10 away.
        cam->setPosition(Vector(6, 8, 0));
    }
    void TearDown() override
    {
        EZNav::TearDown();
        // The camera goes before the object it may be attached to.
        target.reset();
    }
    // The camera reads the motion from the mouse state, not from the event.
    void drag(int xrel, int yrel)
    {
        mouse->xrel = xrel;
        mouse->yrel = yrel;
        cam->onMouseMove(SDL_MouseMotionEvent{});
    }

    std::unique_ptr<WO> target;
};

TEST_F(EZNavOrbit, AttachingStartsTheOrbitAtTheCurrentDistanceAndDraggingZooms)
{
    // The left press of an Alt-click, without motion yet.
    mouse->leftDown = true;
    // Left is held before attaching because attaching runs an orbit step; with no motion yet, that
    // step changes nothing.
    cam->attachCameraToWO(target.get(), Vector(0, 0, 0));
    EXPECT_FLOAT_EQ(cam->getOrbitDistance(), 10.0f);
    EXPECT_FLOAT_EQ(cam->getYaw(), std::atan2(8.0f, 6.0f));
    EXPECT_FLOAT_EQ(cam->getPitch(), 0.0f);
    EXPECT_FLOAT_EQ(cam->getJointZoomFactor(), 1.0f);
    cam->update();
    // Radius 10 at yaw atan2(8, 6) puts the camera back at (6, 8, 0), looking toward the anchor.
    expectVectorNear(cam->getPosition(), {6, 8, 0});
    expectVectorNear(cam->getLookDirection(), {-0.6f, -0.8f, 0});

    drag(0, 20);
    drag(0, 30);
    // 20 and 30 pixels down add 0.2 and 0.3.
    EXPECT_FLOAT_EQ(cam->getJointZoomFactor(), 1.5f);
    cam->update();
    // Radius 10 x 1.5 along the same heading.
    expectVectorNear(cam->getPosition(), {9, 12, 0});
    expectVectorNear(cam->getLookDirection(), {-0.6f, -0.8f, 0});
    expectVectorNear(cam->getNormalDirection(), {0, 0, 1});

    // Sideways motion turns the heading by 0.0055 radian per pixel, clockwise for a drag right.
    drag(100, 0);
    // 100 pixels times 0.0055 takes 0.55 radian off the yaw, while the zoom, and so radius 15,
    // stay the same.
    EXPECT_FLOAT_EQ(cam->getYaw(), std::atan2(8.0f, 6.0f) - 0.55f);
    cam->update();
    const float heading = std::atan2(8.0f, 6.0f) - 0.55f;
    expectVectorNear(cam->getPosition(), {15 * std::cos(heading), 15 * std::sin(heading), 0});

    {
        const HeldKeys ctrl{SDL_SCANCODE_LCTRL};
        drag(0, -100);
    }
    // With left Ctrl, 100 pixels up raise the pitch by 0.55 and change neither yaw nor zoom.
    EXPECT_FLOAT_EQ(cam->getPitch(), 0.55f);
    EXPECT_FLOAT_EQ(cam->getJointZoomFactor(), 1.5f);

    // Releasing a button frees the camera where it is.
    cam->update();
    // Read after an update, so it is the orbited place.
    const Vector where = cam->getPosition();
    mouse->leftDown = false;
    cam->onMouseUp(SDL_MouseButtonEvent{});
    EXPECT_FALSE(cam->isLockedWRTparent());
    expectVectorNear(cam->getPosition(), where);
}

TEST_F(EZNavOrbit, CameraOnTheAnchorStillLooksSomewhere)
{
    // The camera is on the attach point, so the distance is 0 and there is no direction to the
    // anchor.
    cam->setPosition(Vector(0, 0, 0));
    mouse->leftDown = true;
    cam->attachCameraToWO(target.get(), Vector(0, 0, 0));
    cam->update();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(std::isfinite(cam->getLookDirection()[i]));
        EXPECT_TRUE(std::isfinite(cam->getNormalDirection()[i]));
    }
    // The update's tiny push along -x sets this look direction.
    expectVectorNear(cam->getLookDirection(), {-1, 0, 0});
}

// Remembers being picked.
class PickProbe : public WO
{
public:
    // Returns a new probe after onCreate; the fixture owns and deletes it.
    static PickProbe* New()
    {
        auto* probe = new PickProbe();
        probe->onCreate();
        return probe;
    }
    void onMouseSelect(const SDL_MouseButtonEvent& e) override
    {
        // Counts each selection before passing it on.
        ++selections;
        WO::onMouseSelect(e);
    }
    int selections = 0;
};

// A windowless view whose selection query finds a probe at (10, 0, 0), seen through the view's
// own routing of mouse events to its default camera.
class EZNavPicking : public test::InScratchWorkDirectory
{
protected:
    EZNavPicking() : InScratchWorkDirectory("kelm_eznav_pick") {}
    void SetUp() override
    {
        InScratchWorkDirectory::SetUp();
        // The option string turns the window off.
        view = test::EngineTestView::New({"{createwindow=0}"}, &startUp);
        probe.reset(PickProbe::New());
        probe->setPosition(Vector(10, 0, 0));
        // Every selection query finds the probe at (10, 0, 0), wherever the press is.
        view->pickHook = [this](SelectionQueryResult& result) {
            result.selectedWO = probe.get();
            result.worldPoint = Vector(10, 0, 0);
        };
    }
    void TearDown() override
    {
        // The view may be null if SetUp stopped before creating it.
        if (view)
            test::deleteQuietly(view);
        probe.reset();
        InScratchWorkDirectory::TearDown();
    }
    std::string press(Uint8 button)
    {
        SDL_MouseButtonEvent e{};
        e.button = button;
        e.x = 40;
        e.y = 30;
        return captured([&] { view->onMouseDown(e); });
    }
    std::string release(Uint8 button)
    {
        SDL_MouseButtonEvent e{};
        e.button = button;
        return captured([&] { view->onMouseUp(e); });
    }
    void move(int xrel, int yrel)
    {
        SDL_MouseMotionEvent e{};
        e.xrel = xrel;
        e.yrel = yrel;
        (void)captured([&] { view->onMouseMove(e); });
    }
    // Throws std::bad_cast if the default camera is not this type.
    CameraStandardEZNav& camera() { return dynamic_cast<CameraStandardEZNav&>(*view->getCamera()); }

    std::string startUp;
    std::unique_ptr<test::EngineTestView> view;
    std::unique_ptr<PickProbe> probe;
};

TEST_F(EZNavPicking, CtrlClickSelectsTheObjectUnderTheMouse)
{
    (void)press(SDL_BUTTON_LEFT);
    (void)release(SDL_BUTTON_LEFT);
    // A plain click selects nothing.
    EXPECT_EQ(probe->selections, 0);
    {
        const HeldKeys ctrl{SDL_SCANCODE_LCTRL};
        (void)press(SDL_BUTTON_LEFT);
    }
    EXPECT_EQ(probe->selections, 1);
    // Ctrl selects once but does not attach, because attaching needs left Alt.
    EXPECT_FALSE(camera().isLockedWRTparent());
}

TEST_F(EZNavPicking, AltClickOrbitsThePickedPointUntilTheButtonIsReleased)
{
    {
        const HeldKeys alt{SDL_SCANCODE_LALT};
        (void)press(SDL_BUTTON_LEFT);
    }
    CameraStandardEZNav& cam = camera();
    ASSERT_TRUE(cam.isLockedWRTparent());
    EXPECT_EQ(cam.getParentWO(), probe.get());
    EXPECT_FLOAT_EQ(cam.getOrbitDistance(), 10.0f);
    // With the camera at the origin and the point at (10, 0, 0), d is (-10, 0, 0): the distance is
    // 10 and the yaw is π or -π, depending on the sign of the zero.
    EXPECT_FLOAT_EQ(std::abs(cam.getYaw()), 3.1415927f);
    EXPECT_FLOAT_EQ(cam.getJointZoomFactor(), 1.0f);

    move(0, 50);
    // 50 pixels down give zoom 1.5 and so radius 15.
    EXPECT_FLOAT_EQ(cam.getJointZoomFactor(), 1.5f);
    cam.update();
    // Radius 15 from (10, 0, 0) at yaw π lands at (-5, 0, 0), looking along +x.
    expectVectorNear(cam.getPosition(), {-5, 0, 0});
    expectVectorNear(cam.getLookDirection(), {1, 0, 0});

    (void)release(SDL_BUTTON_LEFT);
    EXPECT_FALSE(cam.isLockedWRTparent());
    // Releasing detaches and clears the parent, leaving the camera where it was.
    EXPECT_EQ(cam.getParentWO(), nullptr);
    expectVectorNear(cam.getPosition(), {-5, 0, 0});

    // Nothing under the mouse: the camera stays free.
    view->pickHook = [](SelectionQueryResult&) {};
    const HeldKeys alt{SDL_SCANCODE_LALT};
    // The press prints other lines too, so only this one is searched for.
    EXPECT_NE(press(SDL_BUTTON_LEFT).find("User did NOT click on a WO... Cannot attach camera...\n"), std::string::npos);
    EXPECT_FALSE(cam.isLockedWRTparent());
}

// The running program: events go through the view's main loop to its default camera.
class EZNavInTheView : public test::InScratchWorkDirectory
{
protected:
    EZNavInTheView() : InScratchWorkDirectory("kelm_eznav") {}
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        test::keepMesaDriverLoaded();
        InScratchWorkDirectory::SetUp();
    }
};

TEST_F(EZNavInTheView, WheelMiddleButtonAndAltClickPrintTheirLines)
{
    auto view = test::EngineTestView::New({"{SDL_GL_MULTISAMPLESAMPLES=0}", "{minmillisecperframe=0}",
                                           "{width=320}", "{height=240}"},
                                          nullptr);
    ASSERT_TRUE(ManagerWindowing::windowExists());
    // Each event is pushed with the modifier keys it needs; a hook holds them while the view handles it.
    struct Input
    {
        SDL_Event event;
        std::vector<SDL_Scancode> keys;
    };
    std::vector<Input> inputs;
    const auto wheelEvent = [](int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        return e;
    };
    const auto button = [](Uint32 type, Uint8 which) {
        SDL_Event e{};
        e.type = type;
        e.button.button = which;
        e.button.x = 160;
        e.button.y = 120;
        return e;
    };
    // Expected counts from 1 are 2, 1, 0 (multiplier 1), -1 and -2 (0.5); then Ctrl adds 10 to
    // give 8, and Ctrl with Alt adds 100 to give 108.
    inputs.push_back({wheelEvent(1), {}});
    inputs.push_back({wheelEvent(-1), {}});
    inputs.push_back({wheelEvent(-1), {}});
    inputs.push_back({wheelEvent(-1), {}});
    inputs.push_back({wheelEvent(-1), {}});
    inputs.push_back({wheelEvent(1), {SDL_SCANCODE_LCTRL}});
    inputs.push_back({wheelEvent(1), {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT}});
    inputs.push_back({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), {}});
    inputs.push_back({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE), {}});
    // This Alt-click is expected to find nothing and to print the refusal.
    inputs.push_back({button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), {SDL_SCANCODE_LALT}});
    inputs.push_back({button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT), {}});

    std::size_t next = 0;
    // Each event of the next expected type switches the held modifiers to that input's, in push
    // order.
    view->addSDLEventCallback([&](const SDL_Event& e) {
        if (next < inputs.size() && e.type == inputs[next].event.type)
        {
            for (const SDL_Scancode key : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT})
                test::setKeyHeld(key, false);
            for (const SDL_Scancode key : inputs[next].keys)
                test::setKeyHeld(key, true);
            ++next;
        }
        return false;
    });
    // Clears stale events so that the in-order matching starts with the pushed ones.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (Input& input : inputs)
        ASSERT_EQ(SDL_PushEvent(&input.event), 1) << SDL_GetError();
    const std::string out = view->runFrames(3);
    // Releases the keys so that later tests do not see them held.
    for (const SDL_Scancode key : {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_LSHIFT})
        test::setKeyHeld(key, false);
    test::deleteQuietly(view);

    // Every pushed event reached the callback within the three frames.
    EXPECT_EQ(next, inputs.size());
    // Other output may come between these lines.
    test::expectInOrder(out, {
                                 "Cam velocity multiplier 2, wheelScroll count 2, velocity (m/frame) 0.7\n",
                                 "Cam velocity multiplier 1, wheelScroll count 1, velocity (m/frame) 0.35\n",
                                 "Cam velocity multiplier 1, wheelScroll count 0, velocity (m/frame) 0.35\n",
                                 "Cam velocity multiplier 1, wheelScroll count -1, velocity (m/frame) 0.35\n",
                                 "Cam velocity multiplier 0.5, wheelScroll count -2, velocity (m/frame) 0.175\n",
                                 "Cam velocity multiplier 8, wheelScroll count 8, velocity (m/frame) 2.8\n",
                                 "Cam velocity multiplier 108, wheelScroll count 108, velocity (m/frame) 37.8\n",
                                 "Reset Cam velocity multiplier due to middle button click...\n",
                                 "User did NOT click on a WO... Cannot attach camera...\n",
                             });
}

} // namespace
} // namespace Kelm
