#include "scene/WOAntennaVOR.h"

#include "core/VectorTestSupport.h"
#include "model/Model.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Kelm::Vector;
using Kelm::WOAntennaVOR;

// At counterpoise 50 the base loads at (50 x 1.5030023e-4, 50 x 1.5534584e-4, 50 x 1.1286682e-3) and
// the antenna at the same x and y and 50 x 2.2259322e-3 in z.
TEST(VorAntennaTest, PrintsItsUnitBoxAndLoadsBaseAndAntennaAtTheCounterpoiseScales)
{
    auto view = Kelm::test::newWindowlessVuTovk({});
    testing::internal::CaptureStdout();
    std::unique_ptr<WOAntennaVOR> vor(WOAntennaVOR::New(50));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " VOR BBox size is (1.000, 1.000, 1.000)\n");
    ASSERT_EQ(vor->getChildren().size(), 2u);
    EXPECT_EQ(vor->getChildren().at(0), vor->getBase());
    EXPECT_EQ(vor->getChildren().at(1), vor->getAntenna());

    ASSERT_TRUE(Kelm::test::waitForModels(*view, *vor));
    ASSERT_NE(vor->getBase()->getModel()->getModelDataShared(), nullptr);
    ASSERT_NE(vor->getAntenna()->getModel()->getModelDataShared(), nullptr);
    Kelm::test::expectNear(vor->getBase()->getModel()->getModelDataSharedScale(), Vector(0.0075150f, 0.0077673f, 0.0564334f), 1e-7f);
    Kelm::test::expectNear(vor->getAntenna()->getModel()->getModelDataSharedScale(), Vector(0.0075150f, 0.0077673f, 0.1112966f), 1e-7f);
}

// The antenna's centre stands half the base's and half its own own-scale heights above the VOR:
// 0.5 x 2 + 0.5 x 6 = 4 m; with both scales at 1 it is 1 m.
TEST(VorAntennaTest, AntennaStandsOnTheBaseByTheirOwnScales)
{
    auto view = Kelm::test::newWindowlessVuTovk({});
    testing::internal::CaptureStdout();
    std::unique_ptr<WOAntennaVOR> vor(WOAntennaVOR::New(50));
    (void)testing::internal::GetCapturedStdout();
    vor->setPosition(Vector(10, 20, 3));
    vor->onUpdateWO();
    Kelm::test::expectNear(vor->getBase()->getPosition(), Vector(10, 20, 3), 1e-6f);
    Kelm::test::expectNear(vor->getAntenna()->getPosition(), Vector(10, 20, 4), 1e-6f);
    vor->setBaseScale(Vector(10, 10, 2));
    vor->setAntennaScale(Vector(10, 10, 6));
    vor->onUpdateWO();
    Kelm::test::expectNear(vor->getBase()->getPosition(), Vector(10, 20, 3), 1e-6f);
    Kelm::test::expectNear(vor->getAntenna()->getPosition(), Vector(10, 20, 7), 1e-6f);
}
