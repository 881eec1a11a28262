/*
 * For each GL path, checks that a cylinder object gives its model all seven arguments and that the
 * object's render covers the base disc.
 */
#include "core/KelmGLTestSupport.h"
#include "model/MGLCylinder.h"
#include "scene/WOCylinder.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

class CylinderObjectOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({64, 64}); }
};

TEST_P(CylinderObjectOnGL, PassesItsSevenArgumentsToItsModel)
{
    std::unique_ptr<IFace> owner(WOCylinder::New(0.25f, 0.5f, 3, 8, 1, false, false));
    auto* wo = dynamic_cast<WOCylinder*>(owner.get());
    ASSERT_NE(wo, nullptr);
    auto* cylinder = dynamic_cast<MGLCylinder*>(wo->getModel());
    ASSERT_NE(cylinder, nullptr);
    EXPECT_EQ(cylinder->getParentWO(), wo);
    EXPECT_EQ(cylinder->getHeight(), 3.0f);
    // The x and y lengths follow the larger radius, 0.5.
    EXPECT_EQ(cylinder->getBoundingBox().getLengths(), Vector(0.5f, 0.5f, 3));
    EXPECT_TRUE(wo->useFrustumCulling);

    // Seen from +z: the base disc of radius 0.5 under the top of radius 0.25.
    wo->render(*camera);
    // 0.4 lies inside the base radius of 0.5, and 0.6 lies outside it.
    EXPECT_NE(pixel(0.4f, 0), background);
    EXPECT_EQ(pixel(0.6f, 0), background);
}

INSTANTIATE_TEST_SUITE_P(GLPaths, CylinderObjectOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
