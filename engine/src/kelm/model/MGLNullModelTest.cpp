/*
 * Checks on each GL path that a null model leaves the frame empty, even with its box shown, yet
 * fills its unit box when drawn for selection.
 */
#include "core/KelmGLTestSupport.h"
#include "model/MGLNullModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

class NullModelOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({64, 64}); }
};

TEST_P(NullModelOnGL, DrawsNothingButIsPickedThroughItsUnitBox)
{
    std::unique_ptr<MGLNullModel> model(MGLNullModel::New(nullptr));
    model->showBoundingBox = true;
    model->render(*camera);
    // showBoundingBox is set, but nothing is drawn at the centre or the edge.
    EXPECT_EQ(pixel(0.5f, 0), background);
    EXPECT_EQ(pixel(0, 0), background);
    model->renderSelection(*camera, 200, 100, 50);
    // The unit box about the origin: 0.45 is inside, 0.55 outside.
    EXPECT_EQ(pixel(0.45f, -0.45f), (Rgba{200, 100, 50, 255}));
    // Just outside the half-unit extent the background remains.
    EXPECT_EQ(pixel(0.55f, 0), background);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

INSTANTIATE_TEST_SUITE_P(GLPaths, NullModelOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
