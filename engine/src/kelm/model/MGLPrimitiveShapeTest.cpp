/*
 * Tests the MGLPrimitiveShape factories and how the shapes draw. A death test checks that the
 * factory taking a kind and a parameter list refuses psLINES and names the other factory. The
 * remaining tests run once for each GL path in test::glPaths, through a fixture that starts a 128
 * x 96 drawing through a camera before each test. They check the kept parameters, the centred
 * bounding box, the geometry type and the skins of each kind. They also check that a prism short
 * of lengths reports an error and draws nothing, the pixels of the solids, the lines and the
 * selection draws, and that selection leaves the modelview matrix unchanged.
 */
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/StdoutToStderr.h"
#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "model/IndexedGeometryCylinder.h"
#include "model/IndexedGeometryLines.h"
#include "model/IndexedGeometryRectangularPrism.h"
#include "model/IndexedGeometrySphereTriStrip.h"
#include "model/MGLPrimitiveShape.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <numbers>
#include <vector>

namespace Kelm
{
namespace
{

// A short name for the colour lists below: four bytes in red, green, blue, alpha order.
kelmColor4ub bytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) { return kelmColor4ub(r, g, b, a); }

TEST(MGLPrimitiveShapeDeathTest, TheLineKindByTypeEndsTheProgramAndNamesTheOtherFactory)
{
    // EXPECT_DEATH matches only what the dying process writes to stderr, so stdout is sent there
    // first. In the expected text the dots and parentheses are escaped, because the message is
    // matched as a regular expression.
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            MGLPrimitiveShape::New(nullptr, psLINES, {1, 2});
        },
        "This constructor does not support PRIMITIVE_SHAPE_TYPE of psLINES\\.\\.\\.\n"
        "   Invoke MGLPrimitiveShape\\( WO\\* parentWO, std::vector< Vector >\\* lines, std::vector< kelmColor4ub >\\* "
        "colors \\)\n   instead\\.\\.\\.   Press ENTER to exit");
}

// SetUp opens the 128 x 96 drawing before every test. clear() wipes the colour buffer between
// draws, so that a later pixel check sees only the later draw.
class PrimitiveShapeOnGL : public test::DrawingThroughCamera
{
protected:
    void SetUp() override { startDrawing({128, 96}); }
    static void clear() { glClear(GL_COLOR_BUFFER_BIT); }
};

// Gives true when g's dynamic type is Geometry or derives from it; a null g gives false.
template <typename Geometry> bool isA(const IndexedGeometry* g) { return dynamic_cast<const Geometry*>(g) != nullptr; }

TEST_P(PrimitiveShapeOnGL, EachKindTakesItsDefaultsBoxAndGeometryAndTwoSkinsOnTheShaderPath)
{
    // One row per kind: the parameters passed in, the parameters the shape reports after defaults
    // are filled, the expected box lengths and a check on the geometry's type.
    struct Case
    {
        const char* name;
        PRIMITIVE_SHAPE_TYPE type;
        std::vector<float> given;
        std::vector<float> kept;
        Vector boxLengths;
        bool (*geometryIs)(const IndexedGeometry*);
    };
    // The cylinder given only {0.5} keeps {0.5, 1}, so its height defaults to 1, and its box is
    // 0.5 x 0.5 x 1.
    const Case cases[] = {
        {"box of edge 2", psBOX, {2}, {2}, {2, 2, 2}, isA<IndexedGeometryRectangularPrism>},
        // The edge of 1 is used but not stored.
        {"box without edge", psBOX, {}, {}, {1, 1, 1}, isA<IndexedGeometryRectangularPrism>},
        {"sphere without radius", psSPHERE, {}, {1}, {1, 1, 1}, isA<IndexedGeometrySphereTriStrip>},
        // Radius, not diameter, across.
        {"sphere of radius 3", psSPHERE, {3}, {3}, {3, 3, 3}, isA<IndexedGeometrySphereTriStrip>},
        {"cylinder without height", psCYLINDER, {0.5f}, {0.5f, 1}, {0.5f, 0.5f, 1}, isA<IndexedGeometryCylinder>},
        {"cylinder without anything", psCYLINDER, {}, {1, 1}, {1, 1, 1}, isA<IndexedGeometryCylinder>},
        {"prism 1 x 2 x 3", psRECTANGULAR_PRISM, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, isA<IndexedGeometryRectangularPrism>},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<MGLPrimitiveShape> shape(MGLPrimitiveShape::New(nullptr, c.type, c.given));
        EXPECT_EQ(shape->getType(), c.type);
        EXPECT_EQ(shape->getParameters(), c.kept);
        EXPECT_EQ(shape->getBoundingBox().getLengths(), c.boxLengths);
        // Min plus max is zero only for a box centred on the origin; the box of edge 2, for
        // example, runs from -1 to 1 on each axis.
        EXPECT_EQ(shape->getBoundingBox().getMin() + shape->getBoundingBox().getMax(), Vector(0, 0, 0));
        EXPECT_TRUE(c.geometryIs(shape->getGeometry()));
        EXPECT_EQ(shape->color, kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f));
        auto& skins = shape->getSkins(0);
        // The shader path gives two skins and the fixed-function path gives none. ASSERT stops the
        // case before skins[0] and skins[1] are read from a shorter vector.
        ASSERT_EQ(skins.size(), shaderPath() ? 2u : 0u);
        if (shaderPath())
        {
            EXPECT_NE(dynamic_cast<GLSLShaderDefaultGL32*>(skins[0].getShader()), nullptr);
            EXPECT_NE(dynamic_cast<GLSLShaderDefaultSelectionGL32*>(skins[1].getShader()), nullptr);
            EXPECT_EQ(shape->getCurrentSkinIndex(0), 0u);
        }
    }

    // Two points make one segment of length 1 along x. The expected box below is still 1 x 1 x 1,
    // not the 1 x 0 x 0 the points span.
    std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}};
    std::vector<kelmColor4ub> colours = {bytes(255, 0, 0, 255), bytes(255, 0, 0, 255)};
    std::unique_ptr<MGLPrimitiveShape> lines(MGLPrimitiveShape::New(nullptr, &points, &colours));
    EXPECT_EQ(lines->getType(), psLINES);
    EXPECT_TRUE(isA<IndexedGeometryLines>(lines->getGeometry()));
    EXPECT_EQ(lines->getBoundingBox().getLengths(), Vector(1, 1, 1));
    ASSERT_EQ(lines->getSkins(0).size(), shaderPath() ? 2u : 0u);
    if (shaderPath())
    {
        EXPECT_NE(dynamic_cast<GLSLShaderDefaultIndexedGeometryLinesGL32*>(lines->getSkins(0)[0].getShader()), nullptr);
    }
}

// A prism given two lengths logs the error, has no geometry and keeps the unit box. Both draws
// then leave the background and raise no GL error.
TEST_P(PrimitiveShapeOnGL, APrismShortOfItsThreeLengthsSaysSoAndDrawsNothing)
{
    std::unique_ptr<MGLPrimitiveShape> shape;
    const std::string output =
        test::captured([&] { shape.reset(MGLPrimitiveShape::New(nullptr, psRECTANGULAR_PRISM, {2, 2})); });
    EXPECT_NE(output.find("ERROR: MGLPrimitiveShape: psRECTANGULAR_PRISM needs 3 lengths (x, y, z) but was given 2"),
              std::string::npos)
        << output;
    EXPECT_EQ(shape->getGeometry(), nullptr);
    EXPECT_EQ(shape->getBoundingBox().getLengths(), Vector(1, 1, 1));
    shape->render(*camera);
    shape->renderSelection(*camera, 1, 2, 3);
    EXPECT_EQ(pixel(0, 0), background);
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_P(PrimitiveShapeOnGL, SolidsFillTheirExtentAndTheColourTintsOnlyTheFixedFunctionDraw)
{
    std::unique_ptr<MGLPrimitiveShape> box(MGLPrimitiveShape::New(nullptr, psBOX, {2}));
    std::unique_ptr<MGLPrimitiveShape> sphere(MGLPrimitiveShape::New(nullptr, psSPHERE, {1}));
    std::unique_ptr<MGLPrimitiveShape> cylinder(MGLPrimitiveShape::New(nullptr, psCYLINDER, {0.25f, 1}));
    sphere->setPosition({-1.5f, 0, 0});
    cylinder->setPosition({1.5f, 0, 0});
    // Its axis turned from z to y, so that the tube shows its side: 0.5 wide, 1 high.
    cylinder->rotateAboutRelX(-std::numbers::pi_v<float> / 2);
    box->setColor(bytes(255, 0, 0, 128));
    // Each byte over 255: 128 / 255 = 0.50196.
    EXPECT_FLOAT_EQ(box->color.a, 128.0f / 255.0f);
    EXPECT_EQ(box->color.r, 1.0f);
    EXPECT_EQ(box->color.g, 0.0f);
    box->setColor(bytes(255, 0, 0, 255));

    std::string output = test::captured([&] { box->render(*camera); });
    // The point (0.9, 0.9) lies inside the box of edge 2, which spans -1 to 1. A second draw in
    // blue shows whether the colour reaches the pixel.
    const Rgba boxPixel = pixel(0.9f, 0.9f);
    box->setColor(bytes(0, 0, 255, 255));
    output += test::captured([&] { box->render(*camera); });
    // The shader path's material ignores the colour; the fixed-function path takes it.
    if (shaderPath())
        EXPECT_EQ(pixel(0.9f, 0.9f), boxPixel);
    else
    {
        EXPECT_EQ(boxPixel, (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(pixel(0.9f, 0.9f), (Rgba{0, 0, 255, 255}));
    }
    // At x = 1.1 the point is just past the box's face at x = 1; the sphere and the cylinder have
    // not been drawn yet.
    EXPECT_EQ(pixel(1.1f, 0.5f), background);
    // The buffer is cleared, so the box's pixels cannot be taken for the sphere's or the
    // cylinder's.
    clear();
    output += test::captured([&] {
        sphere->render(*camera);
        cylinder->render(*camera);
    });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // The sphere of radius 1 about x = -1.5: 0.92 from its centre is inside, 1.06 is not.
    EXPECT_NE(pixel(-1.5f + 0.65f, 0.65f), background);
    EXPECT_EQ(pixel(-1.5f + 0.75f, 0.75f), background);
    // The tube about x = 1.5: radius 0.25 across, height 1 upright.
    EXPECT_NE(pixel(1.5f + 0.2f, 0.45f), background);
    // A point 0.3 from the axis is past the radius of 0.25. The point at 0.55 above the centre is
    // past the half height of 0.5.
    EXPECT_EQ(pixel(1.5f + 0.3f, 0), background);
    EXPECT_EQ(pixel(1.5f, 0.55f), background);
}

TEST_P(PrimitiveShapeOnGL, LinesDrawInTheirColoursWithoutABoxAndPickAlongTheirSegments)
{
    std::vector<Vector> points = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    std::vector<kelmColor4ub> colours = {bytes(255, 0, 0, 255), bytes(255, 0, 0, 255), bytes(0, 255, 0, 255),
                                         bytes(0, 255, 0, 255)};
    std::unique_ptr<MGLPrimitiveShape> lines(MGLPrimitiveShape::New(nullptr, &points, &colours));
    // The flag is set, but the pixel check below shows that the lines model draws no box.
    lines->showBoundingBox = true;
    const std::string output = test::captured([&] { lines->render(*camera); });
    EXPECT_FALSE(test::hasGLErrorLines(output)) << output;
    // The red segment runs from the origin along x and the green one along y, so a point 0.75
    // along each falls on one segment only.
    EXPECT_EQ(pixel(0.75f, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(0, 0.75f), (Rgba{0, 255, 0, 255}));
    // The unit box would put its edges at x = 0.5 and -0.5: none is drawn.
    EXPECT_EQ(pixel(-0.5f + halfPixel, 0.25f), background);

    clear();
    // Selection draws the segments in the given bytes with alpha 255. The point (0.5, 0.5) lies
    // between the two segments and stays background.
    lines->renderSelection(*camera, 7, 8, 9);
    EXPECT_EQ(pixel(0.75f, 0), (Rgba{7, 8, 9, 255}));
    EXPECT_EQ(pixel(0.5f, 0.5f), background);
}

TEST_P(PrimitiveShapeOnGL, SelectionFillsTheShapeAtItsPoseInTheFlatColour)
{
    // The prism is 1 x 0.5 x 1, placed at x = 1 and doubled along x.
    std::unique_ptr<MGLPrimitiveShape> prism(MGLPrimitiveShape::New(nullptr, psRECTANGULAR_PRISM, {1, 0.5f, 1}));
    prism->setPosition({1, 0, 0});
    prism->setScale({2, 1, 1});
    // The matrix is taken before the draw so it can be compared after it, showing that
    // renderSelection restores the modelview.
    const auto before = modelViewMatrix();
    prism->renderSelection(*camera, 0x01, 0x02, 0x03);
    // Scaled to 2 x 0.5 about x = 1: from x 0 to 2 and y -0.25 to 0.25.
    EXPECT_EQ(pixel(0.1f, 0.2f), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(pixel(1.9f, -0.2f), (Rgba{1, 2, 3, 255}));
    EXPECT_EQ(pixel(-0.1f, 0), background);
    EXPECT_EQ(pixel(1, 0.3f), background);
    EXPECT_EQ(modelViewMatrix(), before);
}

// Runs every PrimitiveShapeOnGL test once for each entry of test::glPaths.
INSTANTIATE_TEST_SUITE_P(GLPaths, PrimitiveShapeOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
