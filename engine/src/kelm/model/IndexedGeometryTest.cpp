/*
 * Tests the indexed geometry kinds in two ways. Plain tests check the client arrays, index widths
 * and primitive modes that each kind's New builds. The IndexedGeometryOnGL tests draw the
 * geometries on each path of test::glPaths and read pixels back. On the shader path they draw
 * through the default selection or lines shader, and on the other path through fixed-function
 * matrices. Two tests bracket their geometries between ManagerModelMultiplicity init and shutdown
 * so the geometries share buffers. NamedTriangle exposes GL names and locations for comparison
 * with what the GL itself reports.
 */
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "core/StdoutToStderr.h"
#include "model/IndexedGeometryAxes.h"
#include "model/IndexedGeometryCylinder.h"
#include "model/IndexedGeometryDisc.h"
#include "model/IndexedGeometryLines.h"
#include "model/IndexedGeometryQuad.h"
#include "model/IndexedGeometryRectangularPrism.h"
#include "model/IndexedGeometrySphere.h"
#include "model/IndexedGeometrySphereTriStrip.h"
#include "model/IndexedGeometry_TE.h"
#include "model/ManagerModelMultiplicity.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <variant>
#include <vector>

// Without a window no GL object is made: these tests see the client arrays only.
namespace Kelm
{
namespace
{

// Widens every index through getIndex, whatever type the geometry stores, so lists of any width
// compare as 32-bit values.
std::vector<std::uint32_t> indexList(const IndexedGeometry& g)
{
    std::vector<std::uint32_t> list;
    for (int i = 0; i < g.getNumIndices(); ++i)
        list.push_back(g.getIndex(static_cast<std::size_t>(i)));
    return list;
}

// Reads vertex i from the flat position array, three floats per vertex.
Vector vertexAt(IndexedGeometry& g, std::size_t i)
{
    const auto& v = g.getVertices();
    return {v[3 * i], v[3 * i + 1], v[3 * i + 2]};
}

TEST(IndexedGeometryLines, IndexWidthFollowsThePointCount)
{
    struct Case
    {
        std::size_t points;
        GLenum type;
    };
    // The cases pin where the type widens: 254 points still take byte indices and 255 do not.
    // Likewise, 65534 still fit 16 bits and 65535 do not.
    for (const Case c : {Case{254, GL_UNSIGNED_BYTE}, Case{255, GL_UNSIGNED_SHORT}, Case{65534, GL_UNSIGNED_SHORT},
                         Case{65535, GL_UNSIGNED_INT}})
    {
        SCOPED_TRACE(c.points);
        const std::vector<Vector> points(c.points, Vector(1, 2, 3));
        const std::unique_ptr<IndexedGeometryLines> lines(IndexedGeometryLines::New(points, nullptr));
        EXPECT_EQ(lines->getIndexType(), c.type);
        // The byte count is the index count times the width, for example 255 x 2 = 510.
        EXPECT_EQ(lines->getIndexBytes(), c.points * indexTypeBytes(c.type));
        EXPECT_EQ(lines->getNumIndices(), static_cast<int>(c.points));
        EXPECT_EQ(lines->getIndex(0), 0u);
        EXPECT_EQ(lines->getIndex(c.points - 1), c.points - 1);
        EXPECT_EQ(lines->getPrimitiveMode(), static_cast<GLenum>(GL_LINES));
        // Lines keep their points as the composite vertex list but build no composite index list.
        EXPECT_EQ(lines->getCompositeVertexList().size(), c.points);
        EXPECT_TRUE(lines->getCompositeIndexList().empty());
    }
}

TEST(IndexedGeometryLines, ColoursGoOffForGoodWithANullListAndFollowAGivenOne)
{
    const std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}};
    const std::vector<kelmColor4ub> colours = {{std::uint8_t{10}, 20, 30, 40}, {std::uint8_t{50}, 60, 70, 80}};
    const std::unique_ptr<IndexedGeometryLines> plain(IndexedGeometryLines::New(points, nullptr));
    EXPECT_FALSE(plain->isUsingColors());
    // A list given after a null one at construction still leaves colours off and the colour array
    // empty.
    plain->setLinesAndColors(points, &colours);
    EXPECT_FALSE(plain->isUsingColors());
    EXPECT_TRUE(plain->getColors().empty());

    const std::unique_ptr<IndexedGeometryLines> coloured(IndexedGeometryLines::New(points, &colours));
    // Four bytes per point, in list order.
    EXPECT_EQ(coloured->getColors(), (std::vector<std::uint8_t>{10, 20, 30, 40, 50, 60, 70, 80}));
    // One colour short: the missing point is white rather than read past the list.
    const std::vector<Vector> three = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    coloured->setLinesAndColors(three, &colours);
    // Three points times four bytes. Byte 8 is the first channel of the third point.
    EXPECT_EQ(coloured->getColors().size(), 12u);
    EXPECT_EQ(coloured->getColors()[8], 255);
}

TEST(IndexedGeometryShapes, CountsIndexTypesAndPrimitivesOfEveryKind)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<IndexedGeometry> geometry;
        int vertices;
        int indices;
        GLenum indexType;
        GLenum primitive;
    };
    // The index type follows the kind as well as the vertex count: the prism uses bytes, the axes,
    // quad and disc use 16 bits, and both spheres use 32.
    Case cases[] = {
        {"axes", std::unique_ptr<IndexedGeometry>(IndexedGeometryAxes::New(200)), 6, 6, GL_UNSIGNED_SHORT, GL_LINES},
        {"quad", std::unique_ptr<IndexedGeometry>(IndexedGeometryQuad::New(XY, 2, 4, {1, 1, 1}, true, true, true)), 4,
         6, GL_UNSIGNED_SHORT, GL_TRIANGLES},
        {"prism", std::unique_ptr<IndexedGeometry>(IndexedGeometryRectangularPrism::New({2, 4, 6}, true, true)), 24,
         36, GL_UNSIGNED_BYTE, GL_TRIANGLES},
        // 6 x 10 x (10 - 1) - 6
        {"sphere", std::unique_ptr<IndexedGeometry>(IndexedGeometrySphere::New(2, 10, 10, true, true)), 100, 534,
         GL_UNSIGNED_INT, GL_TRIANGLES},
        // (30 + 1)^2 and 2 x 30 x (30 + 2) - 2
        {"strip sphere", std::unique_ptr<IndexedGeometry>(IndexedGeometrySphereTriStrip::New(1, 30, 30, true, true)),
         961, 1918, GL_UNSIGNED_INT, GL_TRIANGLE_STRIP},
        // (16 + 1) x 16 and 6 x 16 x 16
        {"cylinder", std::unique_ptr<IndexedGeometry>(IndexedGeometryCylinder::New(1, 1, 2, 16, 16, true, false)), 272,
         1536, GL_UNSIGNED_INT, GL_TRIANGLES},
        {"disc", std::unique_ptr<IndexedGeometry>(IndexedGeometryDisc::New(0, 1, 32, true, false)), 64, 192,
         GL_UNSIGNED_SHORT, GL_TRIANGLES},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.geometry->getNumVertices(), c.vertices);
        EXPECT_EQ(c.geometry->getNumIndices(), c.indices);
        EXPECT_EQ(c.geometry->getIndexType(), c.indexType);
        EXPECT_EQ(c.geometry->getPrimitiveMode(), c.primitive);
        // The prism's 36 byte indices take 36 bytes, while the disc's 192 short indices take 384.
        EXPECT_EQ(c.geometry->getIndexBytes(), static_cast<std::size_t>(c.indices) * indexTypeBytes(c.indexType));
        // Every index names a vertex.
        for (const std::uint32_t index : indexList(*c.geometry))
            ASSERT_LT(index, static_cast<std::uint32_t>(c.vertices));
    }
}

TEST(IndexedGeometryShapes, AxesAndQuadKeepTheirIndexListsAndColours)
{
    const std::unique_ptr<IndexedGeometryAxes> axes(IndexedGeometryAxes::New(200));
    // The pairs join vertices 3, 4 and 5 to the axis ends 0, 1 and 2, and vertex 3 is the origin.
    EXPECT_EQ(indexList(*axes), (std::vector<std::uint32_t>{3, 0, 4, 1, 5, 2}));
    EXPECT_EQ(vertexAt(*axes, 0), Vector(200, 0, 0));
    EXPECT_EQ(vertexAt(*axes, 1), Vector(0, 200, 0));
    EXPECT_EQ(vertexAt(*axes, 2), Vector(0, 0, 200));
    EXPECT_EQ(vertexAt(*axes, 3), Vector(0, 0, 0));
    const auto& c = axes->getColors();
    // Vertices 0 to 2 are red, green and blue, each with alpha 255.
    EXPECT_EQ(std::vector<std::uint8_t>(c.begin(), c.begin() + 12),
              (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}));

    const std::unique_ptr<IndexedGeometryQuad> quad(
        IndexedGeometryQuad::New(XY, 2, 4, {1, 0.5f, 0}, true, true, true));
    EXPECT_EQ(indexList(*quad), (std::vector<std::uint32_t>{2, 1, 0, 0, 3, 2}));
    // A 2 by 4 quad centred at the origin has its corners at plus or minus 1 and 2.
    EXPECT_EQ(vertexAt(*quad, 0), Vector(-1, -2, 0));
    EXPECT_EQ(vertexAt(*quad, 2), Vector(1, 2, 0));
    // 0.5 x 255 = 127.5 truncates to 127.
    EXPECT_EQ(std::vector<std::uint8_t>(quad->getColors().begin(), quad->getColors().begin() + 4),
              (std::vector<std::uint8_t>{255, 127, 0, 255}));
    // Texture coordinates were asked for, so each of the four vertices carries a u, v pair.
    EXPECT_EQ(quad->getTexCoords(), (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0}));
    // setSize rewrites the positions in place: 6 by 8 moves the corners to plus or minus 3 and 4.
    quad->setSize(6, 8);
    EXPECT_EQ(vertexAt(*quad, 0), Vector(-3, -4, 0));
    EXPECT_EQ(vertexAt(*quad, 2), Vector(3, 4, 0));

    const std::unique_ptr<IndexedGeometryQuad> xz(IndexedGeometryQuad::New(XZ, 2, 4, {1, 1, 1}, false, true, false));
    EXPECT_EQ(vertexAt(*xz, 1), Vector(-1, 0, 2));
    // Entry 1 is the y component of the first normal, so an XZ quad faces +y.
    EXPECT_EQ(xz->getNormals()[1], 1.0f);
}

TEST(IndexedGeometryShapes, SphereStartsAtTheLowerPoleAndPrismFacesPointOutward)
{
    const std::unique_ptr<IndexedGeometrySphere> sphere(IndexedGeometrySphere::New(2, 10, 10, true, true));
    // Ring 0, sector 0 is the lower pole at y = -radius.
    const Vector pole = vertexAt(*sphere, 0);
    EXPECT_NEAR(pole.x, 0, 1e-6);
    EXPECT_NEAR(pole.y, -2, 1e-6);
    EXPECT_NEAR(pole.z, 0, 1e-6);

    const std::unique_ptr<IndexedGeometryRectangularPrism> prism(
        IndexedGeometryRectangularPrism::New({2, 4, 6}, true, false));
    const auto& n = prism->getNormals();
    // Each face's first triangle turns counter-clockwise about its outward normal.
    for (std::size_t face = 0; face < 6; ++face)
    {
        // Each face has six indices, so index 6 x face starts that face's first triangle.
        const Vector a = vertexAt(*prism, prism->getIndex(6 * face));
        const Vector b = vertexAt(*prism, prism->getIndex(6 * face + 1));
        const Vector c = vertexAt(*prism, prism->getIndex(6 * face + 2));
        // Each face has four vertices of three floats, so offset 12 x face holds the normal of the
        // face's first vertex.
        const Vector outward(n[12 * face], n[12 * face + 1], n[12 * face + 2]);
        EXPECT_GT((b - a).crossProduct(c - a).dotProduct(outward), 0) << face;
        // Half of the size {2, 4, 6} is (1, 2, 3), so each face lies at that half-extent along its
        // normal.
        EXPECT_EQ(a.dotProduct(outward), std::abs(Vector(1, 2, 3).dotProduct(outward))) << face;
    }
}

TEST(IndexedGeometryShapes, IndicesWidenWhenAKindsFixedTypeCannotHoldTheVertexCount)
{
    // 40000 slices make 80000 vertices, past what 16 bits can name.
    const std::unique_ptr<IndexedGeometryDisc> disc(IndexedGeometryDisc::New(0, 1, 40000, false, false));
    EXPECT_EQ(disc->getIndexType(), static_cast<GLenum>(GL_UNSIGNED_INT));
    // This is the third index of the last slice's first triangle, 79999, which is past 65535.
    EXPECT_EQ(disc->getIndex(6 * 39999 + 2), 2u * 39999 + 1);
}

TEST(IndexedGeometry_TE, IndexListsOfEveryWidthReadAsThirtyTwoBits)
{
    // indexList accepts any of the stored widths, and getIndexListAsUInt32 widens each value
    // unchanged.
    IndexedGeometry_TE holder;
    holder.indexList = std::vector<std::uint16_t>{0, 65535, 7};
    EXPECT_EQ(holder.getNumIndices(), 3u);
    EXPECT_EQ(holder.getIndexListAsUInt32(), (std::vector<std::uint32_t>{0, 65535, 7}));
    holder.indexList = std::vector<std::uint8_t>{255};
    EXPECT_EQ(holder.getIndexListAsUInt32(), (std::vector<std::uint32_t>{255}));
}

TEST(IndexedGeometryDeathTest, BaseCompositeListsStopTheProgram)
{
    const std::unique_ptr<IndexedGeometryAxes> axes(IndexedGeometryAxes::New(1));
    // Death tests match the dying process's stderr, so stdout is redirected inside each statement
    // first.
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            (void)axes->getCompositeVertexList();
        },
        "ERROR: .*: getCompositeVertexList\\(...\\) is being called on base IndexedGeometry class...");
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            (void)axes->getCompositeIndexList();
        },
        "Ensure that the IndexedGeometry being overrides getCompositeIndexList\\(\\)...");
}

// ---- Drawn on both paths ------------------------------------------------------------------------

using Rgba = std::array<std::uint8_t, 4>;

// 32 pixels per unit; half a pixel moves a line from a pixel edge onto a pixel centre.
constexpr test::PixelGrid geometryGrid{512, 256};
// Half of one 32-pixel unit.
constexpr float geometryHalfPixel = 1.0f / 64.0f;

// Places the model at (x, y) with no rotation; the last four values hold the translation.
Mat4 geometryTranslation(float x, float y) { return Mat4({1.0f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, 0, 1}); }

// A turn of -90 degrees about x: +z goes up the screen, +y into it.
Mat4 zUp(float x, float y) { return Mat4({1.0f, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, x, y, 0, 1}); }

class IndexedGeometryOnGL : public test::DrawingOnGLPath
{
protected:
    void SetUp() override { startDrawing(geometryGrid.width, geometryGrid.height, 0.5f); }

    // The geometry in one flat colour, as picking draws it.
    void drawFlat(IndexedGeometry& g, const Mat4& model, const Rgba& c) const
    {
        // The selection program takes projection times model plus the colour, and renderSelection
        // draws with that same colour.
        if (shaderPath())
        {
            auto* selection = ManagerShader::getDefaultSelectionShader();
            selection->bind(geometryGrid.projection() * model, c[0], c[1], c[2]);
            g.renderSelection(c[0], c[1], c[2]);
            selection->unbind();
            return;
        }
        // Without shaders, the same matrices go into the fixed-function stacks and renderSelection
        // supplies the colour.
        test::loadFixedFunctionMatrices(geometryGrid.projection(), model);
        g.renderSelection(c[0], c[1], c[2]);
    }
    // The geometry in its own vertex colours.
    void drawColoured(IndexedGeometry& g, const Mat4& model) const
    {
        if (shaderPath())
        {
            auto* lines = ManagerShader::getDefaultIndexedGeometryLinesShader();
            lines->bind(geometryGrid.projection() * model);
            g.render();
            lines->unbind();
            return;
        }
        test::loadFixedFunctionMatrices(geometryGrid.projection(), model);
        // Lighting or texturing would alter the vertex colours that the axes test reads back.
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        g.render();
    }
    // Maps world units to a pixel through the grid's 32 pixels per unit.
    static Rgba pixel(float x, float y) { return test::GLTestWindow::pixelAt(geometryGrid.column(x), geometryGrid.row(y)); }
};

TEST_P(IndexedGeometryOnGL, EveryKindDrawsWhereItIsPlaced)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<IndexedGeometry> geometry;
        Mat4 model;
        Rgba colour;
    };
    // The line runs from x = 4.5 to 7.5 at y = 2, half a pixel up so it covers one pixel row. Its
    // centre is x = 6.
    const std::vector<Vector> line = {{4.5f, 2 + geometryHalfPixel, 0}, {7.5f, 2 + geometryHalfPixel, 0}};
    Case cases[] = {
        {"quad", std::unique_ptr<IndexedGeometry>(IndexedGeometryQuad::New(XY, 1, 1, {1, 1, 1}, false, false, false)),
         geometryTranslation(-7, 2), {255, 0, 0, 255}},
        {"prism", std::unique_ptr<IndexedGeometry>(IndexedGeometryRectangularPrism::New({1, 1, 1}, false, false)),
         geometryTranslation(-5, 2), {0, 255, 0, 255}},
        {"sphere", std::unique_ptr<IndexedGeometry>(IndexedGeometrySphere::New(0.5f, 10, 10, false, false)),
         geometryTranslation(-3, 2), {0, 0, 255, 255}},
        {"strip sphere", std::unique_ptr<IndexedGeometry>(IndexedGeometrySphereTriStrip::New(0.5f, 12, 12, false, false)),
         geometryTranslation(-1, 2), {255, 255, 0, 255}},
        {"cylinder", std::unique_ptr<IndexedGeometry>(IndexedGeometryCylinder::New(0.5f, 0.5f, 1, 16, 4, false, false)),
         zUp(1, 2), {0, 255, 255, 255}},
        {"disc", std::unique_ptr<IndexedGeometry>(IndexedGeometryDisc::New(0, 0.5f, 32, false, false)),
         geometryTranslation(3, 2), {255, 0, 255, 255}},
        {"lines", std::unique_ptr<IndexedGeometry>(IndexedGeometryLines::New(line, nullptr)), Mat4(),
         {255, 128, 0, 255}},
    };
    // GL error lines printed while drawing are captured so they can be checked, not lost.
    const std::string output = test::captured([&] {
        for (auto& c : cases)
            drawFlat(*c.geometry, c.model, c.colour);
    });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The shape centres are 2 units apart along y = 2, matching each translation. The line needs
    // no matrix because its points are already placed.
    const float centres[] = {-7, -5, -3, -1, 1, 3, 6};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(pixel(centres[i], 2 + geometryHalfPixel), cases[i].colour) << cases[i].name;
    // The origin falls between the shapes and keeps the background grey.
    EXPECT_EQ(pixel(0, 0), (Rgba{128, 128, 128, 255}));
}

TEST_P(IndexedGeometryOnGL, AxesAreRedGreenAndBlue)
{
    const std::unique_ptr<IndexedGeometryAxes> axes(IndexedGeometryAxes::New(1.5f));
    const std::string output = test::captured([&] {
        // The half-pixel offsets put the one-pixel axis lines on pixel centres.
        drawColoured(*axes, geometryTranslation(-6 + geometryHalfPixel, -2 + geometryHalfPixel));
        // Turned so that z runs up the screen.
        drawColoured(*axes, zUp(-2 + geometryHalfPixel, -2 + geometryHalfPixel));
    });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // With axis length 1.5 starting at x = -6, the red x axis passes -5.25, halfway along.
    EXPECT_EQ(pixel(-5.25f, -2 + geometryHalfPixel), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(-6 + geometryHalfPixel, -1.25f), (Rgba{0, 255, 0, 255}));
    // After zUp, the blue z axis runs up the screen where the unturned copy's green y axis would
    // be.
    EXPECT_EQ(pixel(-2 + geometryHalfPixel, -1.25f), (Rgba{0, 0, 255, 255}));
}

TEST_P(IndexedGeometryOnGL, ResizedQuadIsSentAtOnceAndDrawsAtItsNewSize)
{
    const std::unique_ptr<IndexedGeometryQuad> quad(
        IndexedGeometryQuad::New(XY, 1, 1, {1, 1, 1}, false, false, false));
    // 6 by 2 puts the corners at plus or minus 3 and 1.
    quad->setSize(6, 2);
    if (shaderPath())
    {
        // Read back before any draw, so this checks that setSize itself sent the new positions to
        // the vertex buffer.
        std::array<float, 12> sent{};
        glBindBuffer(GL_ARRAY_BUFFER, quad->getVertexVBO());
        glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof sent, sent.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        EXPECT_EQ(sent, (std::array<float, 12>{-3, -1, 0, -3, 1, 0, 3, 1, 0, 3, -1, 0}));
    }
    else
        EXPECT_EQ(quad->getVAO(), 0u);
    drawFlat(*quad, Mat4(), {10, 20, 30, 255});
    // (-2.9, 0.9) lies just inside the corner at (-3, 1), and x = -3.1 is just outside the left
    // edge.
    EXPECT_EQ(pixel(-2.9f, 0.9f), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(pixel(-3.1f, 0), (Rgba{128, 128, 128, 255}));
}

// While the model manager runs, geometries with the same attributes share its buffers. Each still
// draws its own shape, a resize rewrites only its own vertices, and a place given back serves the
// next geometry that fits in it.
TEST_P(IndexedGeometryOnGL, GeometriesSharingBuffersDrawTheirOwnShapesAndLeaveTheOthersAlone)
{
    (void)test::captured([] { ManagerModelMultiplicity::init(); });
    {
        // Each 1 by 1 quad has 4 vertices of 12 bytes.
        const auto quad = [] {
            return std::unique_ptr<IndexedGeometryQuad>(
                IndexedGeometryQuad::New(XY, 1, 1, {1, 1, 1}, false, false, false));
        };
        const std::unique_ptr<IndexedGeometryQuad> left = quad();
        std::unique_ptr<IndexedGeometry> prism(IndexedGeometryRectangularPrism::New({1, 1, 1}, false, false));
        const std::unique_ptr<IndexedGeometryQuad> right = quad();
        // Freeing the prism gives back its 24-vertex place between the left and right quads.
        prism.reset();
        // The sphere's 100 vertices come before the third quad, yet the checks below show the
        // third quad still gets the prism's place.
        const std::unique_ptr<IndexedGeometry> sphere(IndexedGeometrySphere::New(0.5f, 10, 10, false, false));
        const std::unique_ptr<IndexedGeometryQuad> third = quad();
        if (shaderPath())
        {
            EXPECT_EQ(left->getVAO(), right->getVAO());
            EXPECT_EQ(left->getVAO(), sphere->getVAO());
            EXPECT_EQ(left->getVertexVBO(), third->getVertexVBO());
            // The prism's 24 vertices came after the left quad's 4; the third quad took their place.
            EXPECT_EQ(third->getPositionByteOffset(), 4u * 12);
            // The right quad stays where it was put, after the left quad's 4 vertices and the
            // prism's 24.
            EXPECT_EQ(right->getPositionByteOffset(), 28u * 12);
        }
        // Only the left quad's own vertices change, although right and third share its buffer.
        left->setSize(1, 0.5f);
        const std::string output = test::captured([&] {
            drawFlat(*left, geometryTranslation(-7, 2), {255, 0, 0, 255});
            drawFlat(*right, geometryTranslation(-5, 2), {0, 0, 255, 255});
            drawFlat(*sphere, geometryTranslation(-3, 2), {0, 255, 0, 255});
            drawFlat(*third, geometryTranslation(-1, 2), {255, 255, 0, 255});
        });
        EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(pixel(-7, 2.1f), (Rgba{255, 0, 0, 255}));
        // Half as high now: 0.25 above the centre is the edge.
        EXPECT_EQ(pixel(-7, 2.4f), (Rgba{128, 128, 128, 255}));
        // The right quad keeps height 1, so 0.4 above its centre is still inside it.
        EXPECT_EQ(pixel(-5, 2.4f), (Rgba{0, 0, 255, 255}));
        EXPECT_EQ(pixel(-3, 2), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(pixel(-1, 2.4f), (Rgba{255, 255, 0, 255}));
    }
    (void)test::captured([] { ManagerModelMultiplicity::shutdown(); });
}

// Re-pointing the attributes of a chunk's vertex array object for one geometry must leave every
// geometry of the chunk reading its own vertices. A wide quad, a tall prism and a sphere tell apart
// which vertices each one read.
TEST_P(IndexedGeometryOnGL, AttributeLocationsUpdatedForLaterGeometriesOfAChunkLeaveAllDrawingTheirOwnShapes)
{
    (void)test::captured([] { ManagerModelMultiplicity::init(); });
    {
        // 1.5 by 0.5: wide and low.
        const std::unique_ptr<IndexedGeometry> quad(
            IndexedGeometryQuad::New(XY, 1.5f, 0.5f, {1, 1, 1}, false, false, false));
        // 0.5 by 1.5 across the screen: narrow and tall.
        const std::unique_ptr<IndexedGeometry> prism(
            IndexedGeometryRectangularPrism::New({0.5f, 1.5f, 1}, false, false));
        // Radius 0.75 and round, unlike the other two.
        const std::unique_ptr<IndexedGeometry> sphere(IndexedGeometrySphere::New(0.75f, 10, 10, false, false));
        if (shaderPath())
        {
            EXPECT_EQ(quad->getVAO(), prism->getVAO());
            EXPECT_EQ(quad->getVAO(), sphere->getVAO());
        }
        const std::string output = test::captured([&] {
            auto* selection = shaderPath() ? ManagerShader::getDefaultSelectionShader() : nullptr;
            for (IndexedGeometry* later : {prism.get(), sphere.get()})
            {
                // The caller binds the program and the vertex array object that the call re-points.
                if (selection != nullptr)
                    selection->bind(Mat4(), 0, 0, 0);
                glBindVertexArray(later->getVAO());
                // Only the prism and the sphere are re-pointed. The quad, made first, is drawn
                // without it, so its vertices must survive the others' updates.
                later->updateAttributeLocations();
                glBindVertexArray(0);
                if (selection != nullptr)
                    selection->unbind();
            }
            drawFlat(*quad, geometryTranslation(-6, 0), {255, 0, 0, 255});
            drawFlat(*prism, geometryTranslation(-2, 0), {0, 255, 0, 255});
            drawFlat(*sphere, geometryTranslation(2, 0), {0, 0, 255, 255});
        });
        EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        constexpr Rgba background{128, 128, 128, 255};
        struct Probe
        {
            const char* where;
            float x;
            float y;
            Rgba colour;
        };
        // Quad: x within 0.75 of its centre, y within 0.25. Prism: x within 0.25, y within 0.75.
        // Sphere: within 0.75 of its centre, so the corner of its bounding square stays empty.
        const Probe probes[] = {
            {"quad, near its right end", -5.3f, 0.1f, {255, 0, 0, 255}},
            {"quad, above its top", -6, 0.4f, background},
            {"prism, near its top", -2, 0.7f, {0, 255, 0, 255}},
            {"prism, right of it", -1.6f, 0, background},
            {"sphere, right of its centre", 2.6f, 0, {0, 0, 255, 255}},
            {"sphere, above its centre", 2, 0.6f, {0, 0, 255, 255}},
            {"sphere, the corner of its bounding square", 2.65f, 0.65f, background},
        };
        // Each probe falls inside only its own shape's extent, so a shape drawn from another
        // shape's vertices fails at least one probe.
        for (const Probe& p : probes)
            EXPECT_EQ(pixel(p.x, p.y), p.colour) << p.where;
    }
    (void)test::captured([] { ManagerModelMultiplicity::shutdown(); });
}

// A triangle with every optional array it is asked for, whose GL names and locations a test reads.
class NamedTriangle : public IndexedGeometry
{
public:
    // initGeometry runs in this constructor's body, where its create calls reach NamedTriangle's
    // overrides.
    NamedTriangle(bool texCoordsOn, bool normalsOn, bool coloursOn) : IndexedGeometry(texCoordsOn, normalsOn, coloursOn)
    {
        initGeometry();
    }
    void createVertices() override
    {
        // Three vertices, one triangle.
        vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        numVertices = 3;
    }
    // Byte indices are enough for three vertices.
    void createIndices() override { setIndices({0, 1, 2}, GL_UNSIGNED_BYTE); }
    // Four bytes per vertex, RGBA, for the three vertices.
    void createColors() override { colors = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}; }
    // Zero-filled arrays of the sizes the vertex count needs: three floats per normal, two per
    // coordinate pair.
    void createNormals() override { normals.assign(9, 0.0f); }
    void createTexCoords() override { texCoords.assign(6, 0.0f); }

    // Accessors over the base class's GL object names, to compare with what the GL reports.
    GLuint arrayObject() const { return vao; }
    GLuint elementBuffer() const { return ibo; }
    // Per attribute location 0 to 3 (position, normal, texture coordinates, colour).
    std::array<GLuint, 4> arrayBuffers() const { return {vertexVbo, normalVbo, texCoordVbo, colorVbo}; }
    std::array<GLint, 4> locations() const
    {
        return {positionLocation, normalLocation, texCoordLocation, colorLocation};
    }
};

// Reports the state of an attribute in whichever vertex array object is bound at the call.
GLint vertexAttribute(GLuint location, GLenum what)
{
    GLint value = 0;
    glGetVertexAttribiv(location, what, &value);
    return value;
}

// The geometry's names are the objects the GL itself reports its vertex array object to read from:
// the element buffer it holds, and per attribute the buffer its array points into (0 for an array
// the geometry does not have). A program that lacks some attributes leaves those arrays as they were.
TEST_P(IndexedGeometryOnGL, ItsObjectNamesAreThoseItsVertexArrayObjectReads)
{
    // No optional arrays, so only position and index data.
    const NamedTriangle plain(false, false, false);
    NamedTriangle full(true, true, true);
    if (!shaderPath())
    {
        // No object is made: both draw from their client arrays.
        for (const NamedTriangle* t : {&plain, static_cast<const NamedTriangle*>(&full)})
        {
            EXPECT_EQ(t->arrayObject(), 0u);
            EXPECT_EQ(t->elementBuffer(), 0u);
            EXPECT_EQ(t->arrayBuffers(), (std::array<GLuint, 4>{}));
        }
        return;
    }
    const auto expectReads = [](const NamedTriangle& t) {
        // A failed ASSERT returns only from this lambda, and the test carries on.
        ASSERT_NE(t.arrayObject(), 0u);
        glBindVertexArray(t.arrayObject());
        GLint elements = 0;
        // The element buffer binding belongs to the bound vertex array object's state.
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elements);
        EXPECT_EQ(static_cast<GLuint>(elements), t.elementBuffer());
        for (GLuint location = 0; location < 4; ++location)
        {
            const GLuint named = t.arrayBuffers()[location];
            // An attribute is enabled exactly when the geometry has a buffer for it.
            EXPECT_EQ(vertexAttribute(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED), named != 0 ? 1 : 0) << location;
            if (named != 0)
            {
                EXPECT_EQ(static_cast<GLuint>(vertexAttribute(location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING)),
                          named)
                    << location;
            }
        }
        glBindVertexArray(0);
    };
    expectReads(plain);
    expectReads(full);
    // plain has no normal, texture coordinate or colour buffer.
    EXPECT_EQ(plain.arrayBuffers()[1] | plain.arrayBuffers()[2] | plain.arrayBuffers()[3], 0u);
    for (const GLuint named : full.arrayBuffers())
        EXPECT_NE(named, 0u);

    // Without the model manager each has buffers of its own: its indices start the element buffer, and
    // the colour buffer holds its colours where the colour array points.
    std::array<std::uint8_t, 3> sentIndices{};
    // Any buffer can be bound to GL_ARRAY_BUFFER for reading, the element buffer included.
    glBindBuffer(GL_ARRAY_BUFFER, full.elementBuffer());
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof sentIndices, sentIndices.data());
    glBindVertexArray(full.arrayObject());
    void* colourPointer = nullptr;
    // With a buffer bound, the attribute pointer is a byte offset into that buffer, so it serves
    // as the read offset below.
    glGetVertexAttribPointerv(3, GL_VERTEX_ATTRIB_ARRAY_POINTER, &colourPointer);
    glBindVertexArray(0);
    std::array<std::uint8_t, 12> sentColours{};
    glBindBuffer(GL_ARRAY_BUFFER, full.arrayBuffers()[3]);
    glGetBufferSubData(GL_ARRAY_BUFFER, reinterpret_cast<GLintptr>(colourPointer), sizeof sentColours,
                       sentColours.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Byte indices, as createIndices set them.
    EXPECT_EQ(sentIndices, (std::array<std::uint8_t, 3>{0, 1, 2}));
    EXPECT_EQ(sentColours, (std::array<std::uint8_t, 12>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}));

    // The selection program has a position and nothing else.
    auto* selection = ManagerShader::getDefaultSelectionShader();
    selection->bind(Mat4(), 0, 0, 0);
    glBindVertexArray(full.arrayObject());
    // Locations are looked up in the bound program, which only has a position, so normal, texture
    // coordinate and colour become -1.
    full.updateAttributeLocations();
    glBindVertexArray(0);
    selection->unbind();
    EXPECT_EQ(full.locations(), (std::array<GLint, 4>{0, -1, -1, -1}));
    // The arrays the selection program lacks stay enabled and keep pointing at their buffers.
    expectReads(full);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Each TEST_P runs once per path in test::glPaths, and shaderPath tells a test which path it is
// on.
INSTANTIATE_TEST_SUITE_P(GLPaths, IndexedGeometryOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
