/*
 * Checks that the polyline, line-segment and quad kinds each build and own their raw model, and
 * that a quad is drawn into the picking image only where its corners put it.
 */
#include "core/KelmGLTestSupport.h"
#include "model/MGLRawGLLines.h"
#include "model/MGLRawPolyline.h"
#include "model/MGLRawQuads.h"
#include "scene/WORawGLLines.h"
#include "scene/WORawPolyline.h"
#include "scene/WORawQuads.h"

#include <gtest/gtest.h>

#include <memory>

namespace Kelm
{
namespace
{

class RawGeometryObjectOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({64, 64}); }
};

// True only when the model has the expected type and names this object as its parent.
template <typename ModelType> bool ownsModelOf(const WO& wo)
{
    const auto* model = dynamic_cast<const ModelType*>(wo.getModel());
    return model != nullptr && model->getParentWO() == &wo;
}

TEST_P(RawGeometryObjectOnGL, EachKindBuildsItsModelAndAQuadIsPickedWhereItLies)
{
    const Vector points[] = {{0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0}};
    const float flat[] = {0, 0, 0, 0.5f, 0, 0};
    // One quad from (-0.5, -0.5) to (0.5, 0.5).
    const float corners[] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
    std::unique_ptr<IFace> polyline(WORawPolyline::New(points, 3));
    std::unique_ptr<IFace> glLines(WORawGLLines::New(flat, 2));
    std::unique_ptr<IFace> quads(WORawQuads::New(corners, 1));
    EXPECT_TRUE(ownsModelOf<MGLRawPolyline>(dynamic_cast<WO&>(*polyline)));
    EXPECT_TRUE(ownsModelOf<MGLRawGLLines>(dynamic_cast<WO&>(*glLines)));
    auto& quad = dynamic_cast<WO&>(*quads);
    EXPECT_TRUE(ownsModelOf<MGLRawQuads>(quad));

    quad.renderSelection(*camera);
    const auto id = quad.getSelectionColor();
    // (0.4, -0.4) lies inside the quad's corners at ±0.5, so it takes the selection colour, with
    // the bytes reversed as the pixel stores them.
    EXPECT_EQ(pixel(0.4f, -0.4f), (Rgba{id[2], id[1], id[0], 255}));
    // 0.6 is beyond the quad's right edge at 0.5.
    EXPECT_EQ(pixel(0.6f, 0), background);
}

INSTANTIATE_TEST_SUITE_P(GLPaths, RawGeometryObjectOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
