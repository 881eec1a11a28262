#include "messages/NetMsgAddFlightPathSegment.h"
#include "messages/NetMsgAntLocArrayRot.h"
#include "messages/NetMsgClearFlightPathReflections.h"
#include "messages/NetMsgClearFlightPathSegments.h"
#include "messages/NetMsgSetCrsCourseWidth.h"
#include "messages/NetMsgSetSweepRaysReflectionLimit.h"
#include "messages/NetMsgSweepFlightPathReflections.h"
#include "messages/NetMsgUnobstructedRays.h"
#include "model/IndexedGeometry.h"
#include "model/MGLPrimitiveShape.h"
#include "scene/MGLTrackingRibbon.h"
#include "scene/WORawQuads.h"
#include "scene/WORayColored.h"
#include "scene/WOTrackingRibbon.h"
#include "core/KelmTestSupport.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using Rgba = std::array<int, 4>;

// A drawn segment as its model holds it: two points and their colours.
struct Segment
{
    std::string label;
    bool visible = true;
    Vector start;
    Vector end;
    Rgba startColour{};
    Rgba endColour{};
};

std::vector<Segment> sweepSegments(const GLViewVuTovk& v)
{
    std::vector<Segment> segments;
    const WorldContainer& world = *v.getWorldContainer();
    for (std::size_t i = 0; i < world.size(); ++i)
    {
        WO* wo = world.at(i);
        if (wo->getLabel().find("SweepRay") == std::string::npos)
            continue;
        const auto* shape = static_cast<const MGLPrimitiveShape*>(wo->getModel());
        const std::vector<float>& p = shape->getGeometry()->getVertices();
        const std::vector<std::uint8_t>& c = shape->getGeometry()->getColors();
        Segment s;
        s.label = wo->getLabel();
        s.visible = wo->isVisible;
        s.start = Vector(p.at(0), p.at(1), p.at(2));
        s.end = Vector(p.at(3), p.at(4), p.at(5));
        s.startColour = {c.at(0), c.at(1), c.at(2), c.at(3)};
        s.endColour = {c.at(4), c.at(5), c.at(6), c.at(7)};
        segments.push_back(s);
    }
    return segments;
}

::testing::AssertionResult near(const Vector& actual, const Vector& expected, float tolerance)
{
    if ((actual - expected).magnitude() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toStringWithPrecision(4) << " is not "
                                         << expected.toStringWithPrecision(4);
}

// A plate of 200 x 200 m in the plane x = at, facing along x.
WO* plateAcrossX(float at)
{
    const float corners[12] = {at, -100, -100, at, 100, -100, at, 100, 100, at, -100, 100};
    return WORawQuads::New(corners, 1);
}

// A windowless view with a clearance array of its own at the origin looking along +x, and plate
// scatterers where a test puts them.
class SweepRays : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = test::newWindowlessVuTovk({});
        (void)test::captured([&] { view->locClearanceArray = WOAntennaLoc::New({0, 0, 0}, 5); });
        view->getWorldContainer()->push_back(view->locClearanceArray);
    }
    void addScatterer(WO* plate)
    {
        view->scatterers.push_back(plate);
        view->getWorldContainer()->push_back(plate);
    }
    test::VuTovkPtr view;
};

const Rgba blue{0, 0, 255, 255};
const Rgba green{0, 255, 0, 255};
const Rgba red{255, 0, 0, 255};
// Ramp value 0.2: 0.2 x 255 = 51 and 0.8 x 255 = 204.
const Rgba firstStepToRed{51, 204, 0, 255};

// Without scatterers every ray is one blue segment of 10000 m. The array at (10, 20, 3) turned to
// look along +y: a fan of 40 degrees starts at -20 degrees, (-sin -20, cos -20) = (0.34202, 0.93969),
// and its ray 17 runs along the look direction.
TEST_F(SweepRays, WithoutScatterersThirtyFiveBlueRaysOf10000Metres)
{
    view->locClearanceArray->setPosition(Vector(10, 20, 3));
    view->locClearanceArray->rotateAboutGlobalZ(1.5707964f);
    (void)test::captured([&] { view->sweepFlightPathReflections(40); });
    const std::vector<Segment> rays = sweepSegments(*view);
    ASSERT_EQ(rays.size(), 35u);
    for (const Segment& ray : rays)
    {
        EXPECT_EQ(ray.label, "SweepRayNoHit");
        EXPECT_TRUE(ray.visible);
        EXPECT_TRUE(near(ray.start, Vector(10, 20, 3), 1e-4f));
        EXPECT_NEAR((ray.end - ray.start).magnitude(), 10000, 0.05);
        EXPECT_EQ(ray.startColour, blue);
        EXPECT_EQ(ray.endColour, blue);
    }
    EXPECT_TRUE(near(rays[0].end, Vector(10 + 3420.2f, 20 + 9396.9f, 3), 0.5f));
    EXPECT_TRUE(near(rays[17].end, Vector(10, 10020, 3), 0.05f));
    EXPECT_TRUE(near(rays[34].end, Vector(10 - 3420.2f, 20 + 9396.9f, 3), 0.5f));
    EXPECT_TRUE(view->sweepActive);
    EXPECT_EQ(view->sweepWidthDeg, 40);

    view->setUnobstructedRaysVisible(false);
    for (const Segment& ray : sweepSegments(*view))
        EXPECT_FALSE(ray.visible);
    (void)test::captured([&] { view->resweepRays(); });
    const std::vector<Segment> again = sweepSegments(*view);
    ASSERT_EQ(again.size(), 35u) << "the old rays are replaced";
    EXPECT_FALSE(again[0].visible) << "new rays that hit nothing start hidden";
}

// Width 0: 35 rays along +x onto the plate at x = 100, straight back from 0.01 m in front of it
// (x = 99.99) and out along -x, where nothing stops them.
TEST_F(SweepRays, PlateFacingTheArrayReturnsTheRayFrom1CentimetreInFront)
{
    addScatterer(plateAcrossX(100));
    (void)test::captured([&] { view->sweepFlightPathReflections(0); });
    const std::vector<Segment> segments = sweepSegments(*view);
    ASSERT_EQ(segments.size(), 70u);
    for (std::size_t i = 0; i < segments.size(); i += 2)
    {
        const Segment& in = segments[i];
        const Segment& back = segments[i + 1];
        EXPECT_EQ(in.label, "SweepRayHit");
        EXPECT_TRUE(near(in.start, Vector(0, 0, 0), 1e-4f));
        EXPECT_TRUE(near(in.end, Vector(100, 0, 0), 1e-3f));
        EXPECT_EQ(in.startColour, green);
        EXPECT_EQ(in.endColour, firstStepToRed);
        EXPECT_EQ(back.label, "SweepRayHit") << "an escaping reflection is not an unobstructed ray";
        EXPECT_TRUE(near(back.start, Vector(99.99f, 0, 0), 1e-3f));
        EXPECT_TRUE(near(back.end, Vector(99.99f - 10000, 0, 0), 0.05f));
        EXPECT_EQ(back.startColour, firstStepToRed);
    }
    view->setUnobstructedRaysVisible(false);
    EXPECT_TRUE(sweepSegments(*view)[1].visible);
}

// Between plates at x = 100 and x = -100 a ray bounces until its budget of six segments is spent:
// green at the start, (51, 204, 0) at the end of the first segment, red at the end of the fifth,
// red throughout the sixth.
TEST_F(SweepRays, KeptBouncingRayRampsOverSixSegmentsFromGreenToRed)
{
    addScatterer(plateAcrossX(100));
    addScatterer(plateAcrossX(-100));
    (void)test::captured([&] { view->sweepFlightPathReflections(0); });
    const std::vector<Segment> segments = sweepSegments(*view);
    ASSERT_EQ(segments.size(), 35u * 6);
    EXPECT_EQ(segments[0].startColour, green);
    EXPECT_EQ(segments[0].endColour, firstStepToRed);
    EXPECT_EQ(segments[4].endColour, red);
    EXPECT_EQ(segments[5].startColour, red);
    EXPECT_EQ(segments[5].endColour, red);
    EXPECT_TRUE(near(segments[1].end, Vector(-100, 0, 0), 1e-3f));
    EXPECT_TRUE(near(segments[5].end, Vector(-100, 0, 0), 1e-3f)) << "the sixth segment ends on a plate too";
    EXPECT_TRUE(near(segments[6].start, Vector(0, 0, 0), 1e-4f)) << "the next ray";
}

TEST_F(SweepRays, LimitsWidthsAndClearing)
{
    addScatterer(plateAcrossX(100));
    (void)test::captured([&] { view->sweepFlightPathReflections(10); });
    WO* const firstSegment = view->getWorldContainer()->at(view->getWorldContainer()->size() - 70);

    view->setSweepRaysReflectionLimit(5);
    EXPECT_EQ(view->getWorldContainer()->at(view->getWorldContainer()->size() - 70), firstSegment)
        << "the current limit casts nothing";
    view->setCrsCourseWidth(10);
    EXPECT_EQ(view->getWorldContainer()->at(view->getWorldContainer()->size() - 70), firstSegment)
        << "the current width casts nothing";

    (void)test::captured([&] { view->setSweepRaysReflectionLimit(0); });
    std::vector<Segment> segments = sweepSegments(*view);
    ASSERT_EQ(segments.size(), 35u) << "one segment per ray, no reflection";
    EXPECT_EQ(segments[17].endColour, firstStepToRed);
    EXPECT_TRUE(near(segments[17].end, Vector(100, 0, 0), 1e-3f));

    (void)test::captured([&] { view->setCrsCourseWidth(20); });
    EXPECT_EQ(view->sweepWidthDeg, 20);
    EXPECT_EQ(sweepSegments(*view).size(), 35u);

    // Clearing finds segments by "SweepRay" anywhere in the label, and nothing else.
    WO* other = test::labelled("Sweep");
    WO* tagged = test::labelled("old SweepRay 7");
    view->getWorldContainer()->push_back(other);
    view->getWorldContainer()->push_back(tagged);
    view->clearFlightPathReflections();
    EXPECT_TRUE(sweepSegments(*view).empty());
    EXPECT_TRUE(view->getWorldContainer()->contains(other));
    EXPECT_FALSE(view->sweepActive);
    (void)test::captured([&] { view->resweepRays(); });
    EXPECT_TRUE(sweepSegments(*view).empty()) << "no active sweep, nothing cast";
}

TEST_F(SweepRays, WithoutTheClearanceArrayASweepPrintsAnErrorAndCastsNothing)
{
    view->getWorldContainer()->erase(view->locClearanceArray);
    delete view->locClearanceArray;
    view->locClearanceArray = nullptr;
    const std::string printed = test::captured([&] { view->sweepFlightPathReflections(40); });
    EXPECT_EQ(printed.rfind("Error: ", 0), 0u) << printed;
    EXPECT_TRUE(sweepSegments(*view).empty());
    EXPECT_FALSE(view->sweepActive);
}

// The handlers apply the message to the view: a reflection limit read as a negative number is 0, one
// above 100 is 100, each with a line; 3 is 3 and, like 2 for the visibility, taken as it is.
TEST_F(SweepRays, MessagesSweepClearAndSetLimits)
{
    NetMsgSweepFlightPathReflections sweep;
    sweep.widthDeg = 40;
    (void)test::captured([&] { sweep.onMessageArrived(); });
    EXPECT_EQ(sweepSegments(*view).size(), 35u);

    NetMsgUnobstructedRays rays;
    rays.visible = 0;
    (void)test::captured([&] { rays.onMessageArrived(); });
    EXPECT_FALSE(view->unobstructedRaysVisible);
    rays.visible = 2;
    (void)test::captured([&] { rays.onMessageArrived(); });
    EXPECT_TRUE(view->unobstructedRaysVisible);

    const struct
    {
        std::uint32_t sent;
        int budget;
        bool clampLine;
    } limits[] = {{4294967295u, 1, true}, {3, 4, false}, {1000, 17, true}, {2147483648u, 1, true}};
    for (const auto& l : limits)
    {
        SCOPED_TRACE(l.sent);
        NetMsgSetSweepRaysReflectionLimit msg;
        msg.limit = l.sent;
        const std::string printed = test::captured([&] { msg.onMessageArrived(); });
        EXPECT_EQ(view->sweepReflectionLimit, l.budget);
        EXPECT_EQ(printed.find("Reflection limit") != std::string::npos, l.clampLine) << printed;
        EXPECT_NE(printed.find(msg.toString()), std::string::npos) << printed;
    }

    NetMsgClearFlightPathReflections clear;
    (void)test::captured([&] { clear.onMessageArrived(); });
    EXPECT_TRUE(sweepSegments(*view).empty());
}

// Turning the localizer arrays or changing the course width sweeps again: the clearance array turned
// a quarter about z looks along +y, where ray 17 now runs.
TEST_F(SweepRays, ArrayAndCourseWidthMessagesSweepAgain)
{
    (void)test::captured([&] { view->locCourseArray = WOAntennaLoc::New({0, 0, 0}, 3); });
    view->getWorldContainer()->push_back(view->locCourseArray);
    (void)test::captured([&] { view->sweepFlightPathReflections(40); });
    NetMsgAntLocArrayRot turn;
    turn.clearance = 1.5707964f;
    (void)test::captured([&] { turn.onMessageArrived(); });
    std::vector<Segment> rays = sweepSegments(*view);
    ASSERT_EQ(rays.size(), 35u);
    EXPECT_TRUE(near(rays[17].end, Vector(0, 10000, 0), 0.05f));

    NetMsgSetCrsCourseWidth width;
    width.courseWidthDeg = 0;
    (void)test::captured([&] { width.onMessageArrived(); });
    EXPECT_EQ(view->sweepWidthDeg, 0);
    rays = sweepSegments(*view);
    ASSERT_EQ(rays.size(), 35u);
    EXPECT_TRUE(near(rays[0].end, Vector(0, 10000, 0), 0.05f)) << "all rays along the look direction";
}

// Hue i / n at full saturation and value, times 255 and cut: three points are red, green and blue
// (hues 0, 1/3, 2/3); four points red, (127, 255, 0), cyan and (127, 0, 255) (0.5 x 255 = 127.5).
TEST_F(SweepRays, FlightPathSegmentsBecomeRibbonsColouredByHue)
{
    const auto send = [&](std::vector<float> floats) {
        NetMsgAddFlightPathSegment msg;
        msg.floats = std::move(floats);
        return test::captured([&] { msg.onMessageArrived(); });
    };
    const std::string printed = send({});
    EXPECT_NE(printed.find("added a new ribbons...\n"), std::string::npos) << printed;
    ASSERT_EQ(view->flightPathRibbons.size(), 1u) << "an empty ribbon is kept";
    EXPECT_TRUE(view->getWorldContainer()->contains(view->flightPathRibbons[0]));

    const auto coloursOf = [](const WO* ribbon) {
        std::vector<Rgba> colours;
        for (const kelmColor4ub& c : static_cast<const WOTrackingRibbon*>(ribbon)->getRibbon().getColours())
            colours.push_back({c.r, c.g, c.b, c.a});
        return colours;
    };
    (void)send({0, 0, 0, 100, 0, 0, 200, 0, 0});
    EXPECT_EQ(coloursOf(view->flightPathRibbons[1]), (std::vector<Rgba>{red, green, blue}));
    (void)send({0, 0, 0, 100, 0, 0, 200, 0, 0, 300, 0, 0});
    EXPECT_EQ(coloursOf(view->flightPathRibbons[2]),
              (std::vector<Rgba>{red, {127, 255, 0, 255}, {0, 255, 255, 255}, {127, 0, 255, 255}}));
    // The vertices carry the sample colours, alpha included.
    const auto& vertices = static_cast<WOTrackingRibbon*>(view->flightPathRibbons[1])->getRibbon().getVertices();
    EXPECT_EQ(std::vector<int>(vertices[3].colour, vertices[3].colour + 4), (std::vector<int>{0, 255, 0, 255}));

    view->toggleFlightPathVisibility();
    (void)send({0, 0, 0, 1, 1, 1});
    EXPECT_FALSE(view->flightPathRibbons[3]->isVisible) << "a new ribbon takes the flight paths' visibility";

    NetMsgClearFlightPathSegments clear;
    (void)test::captured([&] { clear.onMessageArrived(); });
    EXPECT_TRUE(view->flightPathRibbons.empty());
    for (std::size_t i = 0; i < view->getWorldContainer()->size(); ++i)
        EXPECT_EQ(dynamic_cast<WOTrackingRibbon*>(view->getWorldContainer()->at(i)), nullptr);
    (void)test::captured([&] { clear.onMessageArrived(); });
    EXPECT_TRUE(view->flightPathRibbons.empty()) << "clearing none does nothing";
}

} // namespace
} // namespace Kelm
