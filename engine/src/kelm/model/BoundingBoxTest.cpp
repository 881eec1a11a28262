/*
 * Tests the box's corner bookkeeping without GL, then draws boxes on each GL path listed in
 * glPaths, shader and fixed function, into a 256 x 128 pixel grid and reads pixels back. The
 * fixture builds a camera from the grid before each test and drops it before the base teardown.
 * The drawing tests check edge colours at chosen pixels, that a second draw with no change uploads
 * nothing, that copies draw with vertex arrays of their own, and that the picking box is centred
 * at the model origin.
 */
#include "core/KelmGLTestSupport.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "model/BoundingBox.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>

namespace Kelm
{
namespace
{

TEST(BoundingBox, GrowsFromEmptyAndSetsFromLengthsAndCentre)
{
    BoundingBox box;
    const float largest = std::numeric_limits<float>::max();
    EXPECT_EQ(box.getMin(), Vector(largest, largest, largest));
    EXPECT_EQ(box.getMax(), Vector(-largest, -largest, -largest));
    box.expandToInclude({1, 2, 3});
    EXPECT_EQ(box.getMin(), Vector(1, 2, 3));
    EXPECT_EQ(box.getMax(), Vector(1, 2, 3));
    // A box of one point has zero lengths.
    EXPECT_EQ(box.getLengths(), Vector(0, 0, 0));
    box.expandToInclude({-1, 5, 3});
    EXPECT_EQ(box.getMin(), Vector(-1, 2, 3));
    EXPECT_EQ(box.getMax(), Vector(1, 5, 3));

    // Lengths (2, 4, 6) about (1, 1, 1): from (1 - 1, 1 - 2, 1 - 3) to (1 + 1, 1 + 2, 1 + 3).
    box.setLengthsAndCenter({2, 4, 6}, {1, 1, 1});
    EXPECT_EQ(box.getMin(), Vector(0, -1, -2));
    EXPECT_EQ(box.getMax(), Vector(2, 3, 4));
    std::array<Vector, 8> corners;
    box.getCorners(corners);
    // Order follows the bit pattern of the corner index: the first four have max x, and max comes
    // before min on each axis.
    const std::array<Vector, 8> expected = {{{2, 3, 4}, {2, 3, -2}, {2, -1, 4}, {2, -1, -2},
                                             {0, 3, 4}, {0, 3, -2}, {0, -1, 4}, {0, -1, -2}}};
    EXPECT_EQ(corners, expected);

    const BoundingBox copy = box;
    EXPECT_EQ(copy.getMax(), Vector(2, 3, 4));
    // A copy needs a rebuild whatever the state of its source.
    EXPECT_TRUE(copy.isRebuildNeeded());
}

// ---- Drawn on both paths ------------------------------------------------------------------------

using Rgba = std::array<std::uint8_t, 4>;

constexpr test::PixelGrid grid{256, 128};
constexpr float halfPixel = 1.0f / 64.0f;

class BoundingBoxOnGL : public test::DrawingOnGLPath
{
protected:
    void SetUp() override
    {
        startDrawing(grid.width, grid.height, 0.5f);
        camera = grid.camera(Mat4());
    }
    void TearDown() override
    {
        camera.reset();
        DrawingOnGLPath::TearDown();
    }
    // The edges under a model matrix; the fixed-function path takes it from the GL matrices.
    void drawEdges(BoundingBox& box, const Mat4& model) const
    {
        // The fixed-function path reads its matrices from GL state, so they are loaded here. The
        // shader path gets the matrix through render.
        if (!shaderPath())
            test::loadFixedFunctionMatrices(grid.projection(), model);
        box.render(*camera, model);
    }
    static Rgba pixel(float x, float y) { return test::GLTestWindow::pixelAt(grid.column(x), grid.row(y)); }

    std::unique_ptr<Camera> camera;
};

TEST_P(BoundingBoxOnGL, XEdgesAreRedYEdgesGreenAndZEdgesBlue)
{
    BoundingBox box;
    box.setLengthsAndCenter({2, 2, 2}, {-1.5f + halfPixel, halfPixel, 0});
    // The same box turned so that z runs up the screen.
    const Mat4 zUp({1.0f, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 3, halfPixel, 0, 1});
    const std::string output = test::captured([&] {
        drawEdges(box, Mat4());
        drawEdges(box, zUp);
    });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // Edges of the first box at x = -2.5 and -0.5, y = -1 and 1 (each plus half a pixel).
    EXPECT_EQ(pixel(-1.5f, 1 + halfPixel), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(-2.5f + halfPixel, 0.5f), (Rgba{0, 255, 0, 255}));
    // The turned one, moved by 3, shows x edges across and z edges upright at x = 0.5 and 2.5.
    EXPECT_EQ(pixel(-1.5f + 3, 1 + halfPixel), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(-0.5f + 3 + halfPixel, 0.5f), (Rgba{0, 0, 255, 255}));
    // The middle of the box keeps the background, so only edges are drawn.
    EXPECT_EQ(pixel(-1.5f, 0.5f), (Rgba{128, 128, 128, 255}));

    const auto& lines = box.getLineVertices();
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t i = 0; i < 24; ++i)
    {
        // i - i % 2 is the first vertex of i's pair. For example, i = 5 gives the pair (4, 5).
        const auto& a = lines[i - i % 2];
        const auto& b = lines[i - i % 2 + 1];
        // Blue edges change only z, green only y, red only x.
        const int axis = a.x != b.x ? 0 : a.y != b.y ? 1 : 2;
        EXPECT_EQ(axis, i < 8 ? 2 : i < 16 ? 1 : 0) << i;
    }
}

TEST_P(BoundingBoxOnGL, OnlyAChangeRebuildsAndCopiesDrawWithObjectsOfTheirOwn)
{
    auto source = std::make_unique<BoundingBox>();
    source->setLengthsAndCenter({2, 2, 2}, {-1.5f + halfPixel, halfPixel, 0});
    drawEdges(*source, Mat4());
    EXPECT_FALSE(source->isRebuildNeeded());
    {
        // The first draw built everything. A draw with no change must not write any buffer data.
        test::GLCallCounter<__glewBufferData> bufferData;
        test::GLCallCounter<__glewBufferSubData> bufferSubData;
        drawEdges(*source, Mat4());
        EXPECT_EQ(bufferData.calls() + bufferSubData.calls(), 0);
    }
    const GLuint sourceArray = source->getVAO();
    // Only the shader path creates a vertex array.
    EXPECT_EQ(sourceArray != 0, shaderPath());

    auto copy = std::make_unique<BoundingBox>(*source);
    drawEdges(*copy, Mat4());
    if (shaderPath())
    {
        // The copy has its own vertex array. Destroying it must leave the source's alive, and a
        // copy must still draw after its source is gone.
        EXPECT_NE(copy->getVAO(), sourceArray);
        copy.reset();
        EXPECT_TRUE(glIsVertexArray(sourceArray));
        copy = std::make_unique<BoundingBox>(*source);
        source.reset();
    }
    // The last copy draws alone and must show its red edge on both paths.
    glClear(GL_COLOR_BUFFER_BIT);
    drawEdges(*copy, Mat4());
    EXPECT_EQ(pixel(-1.5f, 1 + halfPixel), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_P(BoundingBoxOnGL, SelectionFillsABoxOfItsLengthsAtTheCallersOrigin)
{
    BoundingBox box;
    box.expandToInclude({10, 10, 10});
    box.expandToInclude({12, 12, 12});
    // A model that moves only by half a pixel, while the box spans 10 to 12 on each axis.
    const Mat4 model({1.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, halfPixel, halfPixel, 0, 1});
    if (shaderPath())
        ManagerShader::getDefaultSelectionShader()->bind(grid.projection() * model, 1, 2, 3);
    else
        test::loadFixedFunctionMatrices(grid.projection(), model);
    box.renderSelection(*camera, 1, 2, 3);
    if (shaderPath())
        ManagerShader::getDefaultSelectionShader()->unbind();
    // 2 x 2 about the origin, not about (11, 11).
    EXPECT_EQ(pixel(0.9f, 0.9f), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(pixel(-0.9f, -0.9f), (Rgba{1, 2, 3, 255}));
    // 1.1 lies outside the 2 x 2 square about the origin.
    EXPECT_EQ(pixel(1.1f, 0), (Rgba{128, 128, 128, 255}));
}

// One instance of each drawing test per GL path.
INSTANTIATE_TEST_SUITE_P(GLPaths, BoundingBoxOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
