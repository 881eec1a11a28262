#include "scene/MGLTrackingRibbon.h"

#include "core/EngineViewTestSupport.h"
#include "core/ManagerSDLTime.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "math/Mat4T.h"
#include "model/MGLRawQuads.h"
#include "model/Model.h"
#include "scene/WOTrackingRibbon.h"
#include "scene/WorldContainer.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Kelm
{
namespace
{

using Vertex = MGLTrackingRibbon::Vertex;

Vector positionOf(const Vertex& v) { return Vector(v.position[0], v.position[1], v.position[2]); }
Vector normalOf(const Vertex& v) { return Vector(v.normal[0], v.normal[1], v.normal[2]); }

::testing::AssertionResult ribbonNear(const Vector& actual, const Vector& expected, float tolerance = 1e-5f)
{
    if ((actual - expected).magnitude() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toStringWithPrecision(6) << " is not "
                                         << expected.toStringWithPrecision(6);
}

// The ribbon needs the engine that a view starts; no window is needed for its geometry.
class RibbonGeometry : public ::testing::Test
{
protected:
    void SetUp() override { view = test::newWindowlessVuTovk({}); }

    // Up (0, 0, 1), as the flight-path message makes them.
    static std::unique_ptr<WOTrackingRibbon> newRibbon()
    {
        const Vector up(0, 0, 1);
        return std::unique_ptr<WOTrackingRibbon>(WOTrackingRibbon::New(0, nullptr, &up));
    }
    static void add(WOTrackingRibbon& ribbon, const Vector& p, float rollDeg = 0,
                    kelmColor4ub colour = kelmColor4ub(std::uint8_t{10}, 20, 30, 40))
    {
        ribbon.addPoint(TrackingRibbonSample(p, p, rollDeg), colour);
    }

    // 10 apart from the origin along +x.
    static void addTwelvePointsAlongX(WOTrackingRibbon& ribbon)
    {
        for (int i = 0; i < 12; ++i)
            add(ribbon, Vector(static_cast<float>(10 * i), 0, 0));
    }
    // A standing quad 2 high.
    static std::unique_ptr<WO> newFollower()
    {
        const float corners[] = {0, 0, 0, 1, 0, 0, 1, 0, 2, 0, 0, 2};
        std::unique_ptr<WO> follower(WO::New());
        follower->setModel(MGLRawQuads::New(follower.get(), corners, 1));
        return follower;
    }

    test::VuTovkPtr view;
};

TEST_F(RibbonGeometry, CapacityDoublesAsThe2nd3rd5thAnd9thPointArrive)
{
    auto ribbon = newRibbon();
    const MGLTrackingRibbon& model = ribbon->getRibbon();
    EXPECT_EQ(model.getCapacity(), 1u);
    EXPECT_EQ(model.getVertexCount(), 0u) << "nothing on the GPU before the first growth";
    // Capacity after point 1 .. 9.
    const std::uint32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i)
    {
        add(*ribbon, Vector(10.0f * static_cast<float>(i), 0, 0));
        EXPECT_EQ(model.getCapacity(), expected[i]) << "after point " << i + 1;
        EXPECT_EQ(model.getVertexCount(), expected[i] == 1 ? 0u : 2 * expected[i]);
        EXPECT_EQ(model.getIndexCount(), expected[i] == 1 ? 0u : 6 * expected[i]);
    }
}

TEST_F(RibbonGeometry, OnePointDrawsNothingTwoPointsOneQuad)
{
    auto ribbon = newRibbon();
    add(*ribbon, Vector(0, 0, 0));
    EXPECT_EQ(ribbon->getRibbon().drawnIndexCount(), 0u);
    add(*ribbon, Vector(100, 0, 0));
    const MGLTrackingRibbon& model = ribbon->getRibbon();
    EXPECT_EQ(model.drawnIndexCount(), 6u);
    EXPECT_EQ(model.getVertexCount(), 4u);
    EXPECT_EQ(model.getIndexCount(), 12u);
    const std::vector<std::uint32_t> quad(model.getIndices().begin(), model.getIndices().begin() + 6);
    EXPECT_EQ(quad, (std::vector<std::uint32_t>{0, 1, 2, 2, 3, 1}));
}

// Along +x with up (0, 0, 1): side = up x d = (0, 0, 1) x (1, 0, 0) = (0, 1, 0), so the left edge is at
// y = +10 and the right at y = -10, normals (0, 0, 1). Rolled 90 degrees: side = -n = (0, 0, -1),
// up = s = (0, 1, 0), the strip on edge, at every point: rolls are not added up from point to point,
// in the rebuilt first ten nor in the extended rest.
TEST_F(RibbonGeometry, StraightPathLiesFlatAndStandsOnEdgeWhenRolled90)
{
    const struct
    {
        float roll;
        Vector side;
        Vector up;
    } cases[] = {{0, Vector(0, 1, 0), Vector(0, 0, 1)}, {90, Vector(0, 0, -1), Vector(0, 1, 0)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.roll);
        auto ribbon = newRibbon();
        for (int i = 0; i < 12; ++i)
            add(*ribbon, Vector(50.0f * static_cast<float>(i), 0, 5), c.roll);
        const std::vector<Vertex>& v = ribbon->getRibbon().getVertices();
        for (int i = 0; i < 12; ++i)
        {
            SCOPED_TRACE(i);
            const Vector p(50.0f * static_cast<float>(i), 0, 5);
            EXPECT_TRUE(ribbonNear(positionOf(v[2 * i]), p + c.side * 10));
            EXPECT_TRUE(ribbonNear(positionOf(v[2 * i + 1]), p - c.side * 10));
            EXPECT_TRUE(ribbonNear(normalOf(v[2 * i]), c.up));
            EXPECT_TRUE(ribbonNear(normalOf(v[2 * i + 1]), c.up));
        }
    }
}

// A first segment straight up along the up vector takes (1, 0, 0) as its reference: side =
// (1, 0, 0) x (0, 0, 1) = (0, -1, 0).
TEST_F(RibbonGeometry, PathAlongTheUpVectorTakesXAsReference)
{
    auto ribbon = newRibbon();
    add(*ribbon, Vector(0, 0, 0));
    add(*ribbon, Vector(0, 0, 100));
    const std::vector<Vertex>& v = ribbon->getRibbon().getVertices();
    EXPECT_TRUE(ribbonNear(positionOf(v[0]), Vector(0, -10, 0)));
    EXPECT_TRUE(ribbonNear(positionOf(v[1]), Vector(0, 10, 0)));
}

TEST_F(RibbonGeometry, RepeatedPointWithin1e5IsDroppedAndALargerStepIsKept)
{
    auto ribbon = newRibbon();
    add(*ribbon, Vector(1, 2, 3));
    add(*ribbon, Vector(1 + 0.5e-5f, 2 - 0.5e-5f, 3));
    EXPECT_EQ(ribbon->getRibbon().getSamples().size(), 1u);
    add(*ribbon, Vector(1, 2, 3.001f));
    EXPECT_EQ(ribbon->getRibbon().getSamples().size(), 2u);
}

// Ten points along +x, then the 11th turns 90 degrees to +y. The first ten keep their frames from
// the segments that start at them; the 11th takes its frame from the segment (from (90, 0) to (90,
// 10)) that ends at it: side = up x (0, 1, 0) = (0, 0, 1) x (0, 1, 0) = (-1, 0, 0).
TEST_F(RibbonGeometry, EleventhPointExtendsInsteadOfRebuilding)
{
    auto ribbon = newRibbon();
    for (int i = 0; i < 10; ++i)
        add(*ribbon, Vector(10.0f * static_cast<float>(i), 0, 0));
    const std::vector<Vertex> tenth = ribbon->getRibbon().getVertices();
    add(*ribbon, Vector(90, 10, 0), 0, kelmColor4ub(std::uint8_t{1}, 2, 3, 4));
    const MGLTrackingRibbon& model = ribbon->getRibbon();
    const std::vector<Vertex>& v = model.getVertices();
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_TRUE(ribbonNear(positionOf(v[i]), positionOf(tenth[i]), 0)) << "vertex " << i;
    EXPECT_TRUE(ribbonNear(positionOf(v[18]), Vector(90, 10, 0))) << "the tenth point's frame is unchanged";
    EXPECT_TRUE(ribbonNear(positionOf(v[20]), Vector(80, 10, 0)));
    EXPECT_TRUE(ribbonNear(positionOf(v[21]), Vector(100, 10, 0)));
    EXPECT_TRUE(ribbonNear(normalOf(v[20]), Vector(0, 0, 1)));
    EXPECT_EQ(std::vector<std::uint8_t>(v[21].colour, v[21].colour + 4), (std::vector<std::uint8_t>{1, 2, 3, 4}))
        << "the sample colour, its alpha included";
    const std::vector<std::uint32_t> block(model.getIndices().begin() + 54, model.getIndices().begin() + 60);
    EXPECT_EQ(block, (std::vector<std::uint32_t>{18, 19, 20, 20, 21, 19}));
    EXPECT_EQ(model.drawnIndexCount(), 60u);
}

TEST_F(RibbonGeometry, WithoutAutoRebuildPointsAreCollectedWithoutGeometry)
{
    auto ribbon = newRibbon();
    ribbon->getRibbon().autoRebuild = false;
    add(*ribbon, Vector(0, 0, 0));
    add(*ribbon, Vector(10, 0, 0));
    const MGLTrackingRibbon& model = ribbon->getRibbon();
    EXPECT_EQ(model.getSamples().size(), 2u);
    EXPECT_TRUE(ribbonNear(positionOf(model.getVertices()[0]), Vector(0, 0, 0), 0)) << "never written";
}

// The follower of twelve points 10 apart along +x: with s = 12 f and m its whole part it moves only while
// 1 <= m < 10, to x = 10 m + 10 (s - m) = 120 f, its own height (2) above the path, facing along +x.
// Anywhere else, the end of the path and beyond included, it keeps its place and its heading.
TEST_F(RibbonGeometry, FollowerMovesOnlyWhileTheFractionLiesInsideThePath)
{
    const std::unique_ptr<WO> follower = newFollower();
    const Vector up(0, 0, 1);
    std::unique_ptr<WOTrackingRibbon> ribbon(WOTrackingRibbon::New(0, follower.get(), &up));
    addTwelvePointsAlongX(*ribbon);

    const Vector parked(-1, -1, -1);
    const Vector sideways(0, 1, 0);
    struct Case
    {
        float fraction;
        bool moves;
        float x;
    };
    const Case cases[] = {
        {0.5f, true, 60},  {0.25f, true, 30}, {1.0f / 12.0f, true, 10}, {0.8f, true, 96},
        {0.05f, false, 0}, {0.0f, false, 0},  {-0.5f, false, 0},        {0.9f, false, 0},
        {1.0f, false, 0},  {1.5f, false, 0},  {1e9f, false, 0},         {std::nanf(""), false, 0},
        {std::numeric_limits<float>::infinity(), false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("fraction " + std::to_string(c.fraction));
        follower->setPosition(parked);
        follower->getModel()->setDisplayMatrix(makeDCMFromLookAndNormal(sideways, up));
        ribbon->placeFollower(c.fraction);
        EXPECT_TRUE(ribbonNear(follower->getPosition(), c.moves ? Vector(c.x, 0, 2) : parked, 1e-4f));
        EXPECT_TRUE(ribbonNear(follower->getLookDirection(), c.moves ? Vector(1, 0, 0) : sideways));
    }
}

// Playback on the frame clock, as the view's frames run it, until the ribbon's progress reaches its
// end and a few frames beyond. Twelve points 10 apart along +x; the follower, a standing quad 2 high,
// rides its own height above the path, never past x = 100 (s = 12 f below 10), and keeps its place
// once playback is over. The editor's ribbons have a duration of 0: their playback is over at once,
// without dividing by it, and their follower does not move.
TEST_F(RibbonGeometry, PlaybackStopsTheFollowerShortOfTheEndAndAZeroDurationEndsAtOnce)
{
    const std::unique_ptr<WO> follower = newFollower();
    const Vector up(0, 0, 1);
    const Vector parked(-1, -1, -1);
    const auto nextFrame = [](WOTrackingRibbon& ribbon) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (void)ManagerSDLTime::markWorldUpdate();
        ribbon.onUpdateWO();
    };
    for (const int durationMs : {0, 600})
    {
        for (WO* rider : {static_cast<WO*>(nullptr), follower.get()})
        {
            follower->setPosition(parked);
            std::unique_ptr<WOTrackingRibbon> ribbon(WOTrackingRibbon::New(durationMs, rider, &up));
            addTwelvePointsAlongX(*ribbon);
            const std::string name = std::to_string(durationMs) + (rider ? " ms, follower" : " ms");
            ribbon->startPlayback();
            (void)ManagerSDLTime::markWorldUpdate();
            float lastX = 0;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            do
            {
                nextFrame(*ribbon);
                const float progress = ribbon->getRibbon().progress;
                ASSERT_TRUE(progress >= 0 && progress <= 1) << name << ": progress " << progress;
                if (rider != nullptr && follower->getPosition().x >= 0)
                {
                    const Vector at = follower->getPosition();
                    ASSERT_TRUE(at.x >= lastX && at.x < 100 && at.y == 0 && at.z == 2)
                        << name << ": " << at.toStringWithPrecision(3);
                    lastX = at.x;
                }
            } while (ribbon->getRibbon().progress < 1 && std::chrono::steady_clock::now() < deadline);
            EXPECT_EQ(ribbon->getRibbon().progress, 1.0f) << name;
            if (durationMs == 0)
            {
                EXPECT_EQ(ribbon->getElapsedMs(), ManagerSDLTime::getDeltaT()) << name << ": one frame";
            }
            const Vector atEnd = follower->getPosition();
            if (rider != nullptr && durationMs > 0)
            {
                EXPECT_TRUE(atEnd.x >= 10 && atEnd.x < 100) << name << ": " << atEnd.toStringWithPrecision(3);
            }
            else
            {
                EXPECT_TRUE(ribbonNear(atEnd, parked, 0)) << name << ": never moved";
            }
            for (int frame = 0; frame < 3; ++frame)
                nextFrame(*ribbon);
            EXPECT_TRUE(ribbonNear(follower->getPosition(), atEnd, 0)) << name << ": past the end";
        }
    }
}

class RibbonView : public test::ScreenshotView
{
protected:
    RibbonView() : ScreenshotView(256) {}
};

// A flight path of 2,000 points 0.1 apart along x, from -100 to 99.9, seen from 400 above: the strip is
// 20 wide, so (-95, 5), (0, 5) and (95, 5) lie on it, (110, 5) past its end and (0, 15) beside it do
// not (off y = 0, where the engine's axes may be drawn). Adding the points sends nothing to the GPU:
// on the shader path each point sent the whole buffer again, and a message of 160,000 points left the
// program without an answer for more than 90 s. The strip is drawn whole all the same.
TEST_P(RibbonView, AManyPointPathIsSentToTheGPUWhenDrawnNotWithEveryPoint)
{
    lookStraightDownFrom(Vector(0, 0, 400));
    const Vector up(0, 0, 1);
    WOTrackingRibbon* ribbon = WOTrackingRibbon::New(0, nullptr, &up);
    view->getWorldContainer()->push_back(ribbon);
    int uploadsWhileAdding = 0;
    {
        test::GLCallCounter<__glewBufferData> bufferData;
        test::GLCallCounter<__glewBufferSubData> bufferSubData;
        for (int i = 0; i < 2000; ++i)
        {
            const Vector p(-100 + 0.1f * static_cast<float>(i), 0, 0);
            ribbon->addPoint(TrackingRibbonSample(p, p, 0), kelmColor4ub(std::uint8_t{255}, 0, 0, 255));
        }
        uploadsWhileAdding = bufferData.calls() + bufferSubData.calls();
    }
    EXPECT_EQ(uploadsWhileAdding, 0);

    const std::string printed = view->runFrames(3);
    const std::optional<test::Screenshot> shot = test::screenshotWindow(ManagerWindowing::getWindow());
    ASSERT_TRUE(shot.has_value()) << printed;
    for (const Vector& p : {Vector(-95, 5, 0), Vector(0, 5, 0), Vector(95, 5, 0)})
        EXPECT_FALSE(test::isBackground(pixelAt(*shot, p))) << p.x << ", " << p.y;
    for (const Vector& p : {Vector(110, 5, 0), Vector(0, 15, 0)})
        EXPECT_TRUE(test::isBackground(pixelAt(*shot, p))) << p.x << ", " << p.y;
    EXPECT_EQ(printed.find("GL ERROR"), std::string::npos) << printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, RibbonView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
