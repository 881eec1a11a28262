#include "scene/WOAntennaDME.h"

#include "model/BoundingBox.h"
#include "model/MGLBoundingShell.h"
#include "model/MGLCylinder.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Kelm::Vector;
using Kelm::WOAntennaDME;

// A DME of height 5.928: its unit box grown over the mast's ten vertices, five per ring of radius 1.5
// at 0, 72, 144, 216 and 288 degrees on z = -2.964 and 2.964: x from 1.5 cos 144 = -1.2135 to 1.5,
// y to 1.5 sin 72 = 1.4266 either way. The DME stands at half its height, so the mast runs from the
// ground to 5.928.
TEST(DmeAntennaTest, StandsOnTheGroundInsideItsBoxAroundTheMast)
{
    auto view = Kelm::test::newWindowlessVuTovk({});
    std::unique_ptr<WOAntennaDME> dme(WOAntennaDME::New(5.928f));
    ASSERT_NE(dynamic_cast<Kelm::MGLBoundingShell*>(dme->getModel()), nullptr);
    EXPECT_TRUE(dme->isVisible);
    EXPECT_EQ(dme->getPosition(), Vector(0, 0, 2.964f));
    ASSERT_EQ(dme->getChildren().size(), 1u);
    ASSERT_EQ(dme->getChildren().at(0), dme->mast);
    const auto* mast = dynamic_cast<const Kelm::MGLCylinder*>(dme->mast->getModel());
    ASSERT_NE(mast, nullptr);
    EXPECT_NEAR(dme->mast->getPosition().z - mast->getHeight() / 2, 0, 1e-5);
    EXPECT_NEAR(dme->mast->getPosition().z + mast->getHeight() / 2, 5.928, 1e-5);
    const Kelm::kelmColor4f magenta = dme->mast->getModel()->getSkin(0).getColor();
    EXPECT_EQ(magenta.r, 1.0f);
    EXPECT_EQ(magenta.g, 0.0f);
    EXPECT_NEAR(magenta.b, 200 / 255.0, 1e-6);

    const Kelm::BoundingBox& box = dme->getModel()->getBoundingBox();
    const double r = 1.5;
    EXPECT_NEAR(box.getMin().x, r * std::cos(144 * M_PI / 180), 1e-4);
    EXPECT_NEAR(box.getMin().y, -r * std::sin(72 * M_PI / 180), 1e-4);
    EXPECT_NEAR(box.getMin().z, -2.964, 1e-4);
    EXPECT_NEAR(box.getMax().x, 1.5, 1e-5);
    EXPECT_NEAR(box.getMax().y, r * std::sin(72 * M_PI / 180), 1e-4);
    EXPECT_NEAR(box.getMax().z, 2.964, 1e-4);
}
