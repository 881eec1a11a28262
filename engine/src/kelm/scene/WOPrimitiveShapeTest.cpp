/*
 * Checks on each GL path that a cylinder object builds its primitive-shape model from a copy of
 * the parameters, is never culled, and draws its side in its selection colour.
 */
#include "core/KelmGLTestSupport.h"
#include "model/MGLPrimitiveShape.h"
#include "scene/WOPrimitiveShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

namespace Kelm
{
namespace
{

class PrimitiveShapeObjectOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({64, 64}); }
};

TEST_P(PrimitiveShapeObjectOnGL, BuildsItsShapeFromACopyOfTheParametersAndIsNeverCulled)
{
    std::vector<float> parameters = {0.5f};
    std::unique_ptr<IFace> owner(WOPrimitiveShape::New(psCYLINDER, parameters));
    auto* wo = dynamic_cast<WOPrimitiveShape*>(owner.get());
    ASSERT_NE(wo, nullptr);
    // The model's list gains a second value below, so an unchanged vector here shows New worked on
    // a copy.
    EXPECT_EQ(parameters, std::vector<float>{0.5f});
    auto* shape = dynamic_cast<MGLPrimitiveShape*>(wo->getModel());
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getParentWO(), wo);
    EXPECT_EQ(shape->getType(), psCYLINDER);
    EXPECT_EQ(shape->getParameters(), (std::vector<float>{0.5f, 1}));
    EXPECT_FALSE(wo->useFrustumCulling);
    EXPECT_TRUE(wo->isVisible);
    EXPECT_EQ(wo->renderOrderClass, 3);

    // Its axis turned from z to y: the side, radius 0.5 across and 1 high, in the object's colour.
    wo->rotateAboutRelX(-std::numbers::pi_v<float> / 2);
    wo->renderSelection(*camera);
    const auto id = wo->getSelectionColor();
    // The selection colour holds the pixel's blue, green and red in that order, so its bytes are
    // read back reversed.
    EXPECT_EQ(pixel(0.4f, 0.4f), (Rgba{id[2], id[1], id[0], 255}));
    // 0.6 lies past the radius of 0.5, so the background shows there.
    EXPECT_EQ(pixel(0.6f, 0), background);
}

INSTANTIATE_TEST_SUITE_P(GLPaths, PrimitiveShapeObjectOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
