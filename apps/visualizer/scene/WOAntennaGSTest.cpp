#include "scene/WOAntennaGS.h"

#include "camera/Camera.h"
#include "gui/WOImGuiVuGS.h"
#include "model/MGLCylinder.h"
#include "model/MGLPrimitiveShape.h"
#include "model/Model.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Kelm::Vector;
using Kelm::WO;
using Kelm::WOAntennaGS;

namespace
{

const std::vector<float> threeElements{0, 0, 0, 0, 3, 0, 0, -5, 0};

void expectNear(const Vector& a, const Vector& b, float tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class GlideSlopeArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { view = Kelm::test::newWindowlessVuTovk({}); }

    std::unique_ptr<WOAntennaGS> newArray(const std::vector<float>& course, const std::vector<float>& clearance,
                                          std::string* printed = nullptr)
    {
        testing::internal::CaptureStdout();
        std::unique_ptr<WOAntennaGS> array(WOAntennaGS::New(course, clearance, 15.24f));
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed != nullptr)
            *printed = out;
        EXPECT_TRUE(Kelm::test::waitForModels(*view, *array));
        return array;
    }

    static Vector lengthsOf(const WO& panel)
    {
        const std::vector<float>& p = dynamic_cast<const Kelm::MGLPrimitiveShape&>(*panel.getModel()).getParameters();
        return p.size() == 3 ? Vector(p[0], p[1], p[2]) : Vector(-1, -1, -1);
    }
    static float mastHeight(const WOAntennaGS& array)
    {
        return dynamic_cast<const Kelm::MGLCylinder&>(*array.mast->getModel()).getHeight();
    }

    Kelm::test::VuTovkPtr view;
};

} // namespace

TEST_F(GlideSlopeArrayTest, CountsItsFloatsAndPlacesPanelsMastAndBeamLast)
{
    std::string printed;
    auto array = newArray(threeElements, {1, 2, 0, 9, 9, 9, 7}, &printed);
    EXPECT_EQ(printed.rfind("Course Elements: 9\nClearance Elements: 7\n", 0), 0u) << printed;
    ASSERT_EQ(array->courseElements.size(), 3u);
    ASSERT_EQ(array->clearanceElements.size(), 2u) << "the trailing partial triple is ignored";
    EXPECT_EQ(array->getChildren().at(array->getChildren().size() - 1), array->glidePathBeam);
    EXPECT_FALSE(array->glidePathFarEnd->isVisible || array->glidePathNearEnd->isVisible);

    array->setPosition(Vector(20, 20, 0));
    // Course panels 10 ft by 5 ft by 0.1 m, half a metre along +x from their element; clearance
    // panels 5 ft by 5 ft by 0.2 m; the mast 50 m high over the first clearance element.
    expectNear(array->courseElements[1]->getPosition(), Vector(20.5f, 23, 0), 1e-5f);
    expectNear(lengthsOf(*array->courseElements[1]), Vector(0.1f, 3.048f, 1.524f), 1e-6f);
    expectNear(array->clearanceElements[0]->getPosition(), Vector(21.5f, 22, 0), 1e-5f);
    expectNear(lengthsOf(*array->clearanceElements[0]), Vector(0.2f, 1.524f, 1.524f), 1e-6f);
    EXPECT_EQ(mastHeight(*array), 50.0f);
    expectNear(array->mast->getPosition(), Vector(21, 22, 25), 1e-5f);

    // The same lists again give the same children, the beam again last.
    const std::size_t children = array->getChildren().size();
    array->setElementPositions(threeElements, {1, 2, 0, 9, 9, 9});
    array->setElementPositions(threeElements, {1, 2, 0, 9, 9, 9});
    EXPECT_EQ(array->getChildren().size(), children);
    EXPECT_EQ(array->getChildren().at(children - 1), array->glidePathBeam);
    expectNear(array->courseElements[1]->getPosition(), Vector(20.5f, 23, 0), 1e-5f);
}

TEST_F(GlideSlopeArrayTest, MastStandsAtTheOriginWithoutClearanceElements)
{
    auto array = newArray(threeElements, {});
    array->setPosition(Vector(-4, 6, 0));
    EXPECT_TRUE(array->clearanceElements.empty());
    expectNear(array->mast->getPosition(), Vector(-4, 6, 25), 1e-5f);
}

// 17 NM out and raised 3 degrees: 31484 (cos 3, 0, sin 3) = (31440.85, 0, 1647.74) from the near end.
// A quarter turn of the array turns the panels counter-clockwise seen from above.
TEST_F(GlideSlopeArrayTest, BeamFollowsTheGlidePathAngleAndTheArrayRotation)
{
    auto array = newArray(threeElements, threeElements);
    array->setPosition(Vector(20, 20, 0));
    array->setGlidePathAngle(3);
    array->onUpdateWO();
    const Vector near = array->glidePathNearEnd->getPosition();
    expectNear(near, Vector(20, 20, 7.62f), 1e-4f);
    expectNear(array->glidePathFarEnd->getPosition() - near, Vector(31440.85f, 0, 1647.74f), 0.1f);

    array->setArrayRotationDeg(90);
    array->onUpdateWO();
    expectNear(array->glidePathFarEnd->getPosition() - array->glidePathNearEnd->getPosition(),
               Vector(0, 31440.85f, 1647.74f), 0.1f);
    // The course panel at (0.5, 3, 0) in the array's frame turns to (-3, 0.5, 0).
    expectNear(array->courseElements[1]->getPosition(), Vector(17, 20.5f, 0), 1e-3f);
    EXPECT_FALSE(array->glidePathFarEnd->isVisible || array->glidePathNearEnd->isVisible);
}

// In glide-slope mode with the window's box on, the panels grow with the camera's distance from the
// mode's array over 400 m: at 2000 m five times, their heights five times higher, the mast 250 m.
TEST_F(GlideSlopeArrayTest, PanelsGrowWithTheCameraDistanceWhenTheWindowAsks)
{
    auto array = newArray(threeElements, threeElements);
    view->vugsWindow = Kelm::WOImGuiVuGS::New();
    view->vugsGsArray = array.get();
    view->getCamera()->setPosition(Vector(2000, 0, 0));
    const std::vector<float> raised{0, 0, 2, 0, 3, 2, 0, -5, 2};

    array->setElementPositions(raised, raised);
    EXPECT_EQ(mastHeight(*array), 50.0f) << "the box is off";

    view->vugsWindow->scaleAntennaWithDistance = true;
    array->setElementPositions(raised, raised);
    expectNear(lengthsOf(*array->courseElements[0]), Vector(0.5f, 15.24f, 7.62f), 1e-5f);
    expectNear(array->courseElements[0]->getPosition(), Vector(0.5f, 0, 10), 1e-5f);
    EXPECT_EQ(mastHeight(*array), 250.0f);
    view->vugsGsArray = nullptr;
}
