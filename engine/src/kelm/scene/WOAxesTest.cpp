/*
 * For each GL path, checks that an axes object passes its lengths and line width to its model, and
 * that a render at a new position colours the expected pixels.
 */
#include "core/KelmGLTestSupport.h"
#include "model/MGLAxes.h"
#include "scene/WOAxes.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

class AxesObjectOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({64, 64}); }
};

TEST_P(AxesObjectOnGL, LineWidthIsTheModelsAndTheAxesAreDrawnAtThePose)
{
    // Owned through IFace, so the model goes with the object.
    std::unique_ptr<IFace> owner(WOAxes::New({0.5f, 0.25f, 1}, 2));
    auto* wo = dynamic_cast<WOAxes*>(owner.get());
    ASSERT_NE(wo, nullptr);
    auto* axes = dynamic_cast<MGLAxes*>(wo->getModel());
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->getLengths(), Vector(0.5f, 0.25f, 1));
    EXPECT_EQ(wo->getLineWidth(), 2.0f);
    wo->setLineWidth(1);
    EXPECT_EQ(axes->getLineWidth(), 1.0f);

    wo->setPosition({-0.5f, 0, 0});
    wo->render(*camera);
    // x from -0.5 to 0, y from 0 to 0.25 up from (-0.5, 0).
    EXPECT_EQ(pixel(-0.25f, 0), (Rgba{255, 0, 0, 255}));
    // The x axis, 0.5 long, runs from -0.5 to 0, so a point at 0.25 is past its end.
    EXPECT_EQ(pixel(0.25f, 0), background);
    EXPECT_EQ(pixel(-0.5f, 0.2f), (Rgba{0, 255, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(GLPaths, AxesObjectOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
