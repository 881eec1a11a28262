#include "core/KelmGLTestSupport.h"
#include "core/StdoutToStderr.h"
#include "core/VectorTestSupport.h"
#include "math/KelmGeometryPlane.h"
#include "model/MGLQuad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace Kelm
{
namespace
{

Vector quadColumn(const Mat4& m, std::size_t c) { return {m.at(c, 0), m.at(c, 1), m.at(c, 2)}; }

TEST(MGLQuadGeometry, BoxLengthsByOrientation)
{
    EXPECT_EQ(quadBoxLengths(XY, 2, 5), Vector(2, 5, 0));
    EXPECT_EQ(quadBoxLengths(XZ, 2, 5), Vector(2, 0, 5));
    EXPECT_EQ(quadBoxLengths(YZ, 2, 5), Vector(0, 2, 5));
}

TEST(MGLQuadGeometryDeathTest, AnInvalidOrientationAborts)
{
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            (void)quadBoxLengths(static_cast<QuadOrientation>(3), 1, 1);
        },
        "ERROR: .*Invalid QuadOrientation passed in\\.\\.\\. Aborting\\.\\.\\.");
}

TEST(MGLQuadGeometry, APlaneQuadKeepsTheWorldXAxisProjectedIntoThePlane)
{
    // Normal (0, 0, 2): the plane z = offset, an unturned quad.
    const Mat4 flat = quadPlaneOrientation({0, 0, 2});
    test::expectNear(quadColumn(flat, 0), {1, 0, 0});
    test::expectNear(quadColumn(flat, 1), {0, 1, 0});
    test::expectNear(quadColumn(flat, 2), {0, 0, 1});
    // Normal along X: the world X axis has no projection, so X falls back to the look-away (0, 0, -1)
    // turned about the normal: Y = n x (0, 0, -1) = (0, 1, 0), X = Y x n = (0, 0, -1).
    const Mat4 wall = quadPlaneOrientation({1, 0, 0});
    test::expectNear(quadColumn(wall, 0), {0, 0, -1});
    test::expectNear(quadColumn(wall, 1), {0, 1, 0});
    test::expectNear(quadColumn(wall, 2), {1, 0, 0});
    // Normal (0, 1, 1) / sqrt 2: X stays (1, 0, 0), Y = n x X = (0, 1, -1) / sqrt 2.
    const Mat4 slope = quadPlaneOrientation({0, 3, 3});
    const float h = 1.0f / std::sqrt(2.0f);
    test::expectNear(quadColumn(slope, 0), {1, 0, 0});
    test::expectNear(quadColumn(slope, 1), {0, h, -h});
    test::expectNear(quadColumn(slope, 2), {0, h, h});
}

// The quad's extents along x, y and z from its vertex array.
Vector extents(const IndexedGeometryQuad& quad)
{
    Vector low(1e9f, 1e9f, 1e9f);
    Vector high(-1e9f, -1e9f, -1e9f);
    // The vertex array has no const accessor; it is only read here.
    const std::vector<float>& vertices = const_cast<IndexedGeometryQuad&>(quad).getVertices();
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3)
        for (std::size_t c = 0; c < 3; ++c)
        {
            low[c] = std::min(low[c], vertices[i + c]);
            high[c] = std::max(high[c], vertices[i + c]);
        }
    return high - low;
}

TEST(MGLQuadModel, SizesFollowTheConstructorsOrderOfArgumentsAndPlanesPlaceTheQuad)
{
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    test::GLTestRendering rendering("2.1", 64, 64);
    ASSERT_TRUE(rendering.ok()) << rendering.window.startupOutput;

    // The path-only form takes the second size along X: 5 wide, 2 high. A missing file gives the
    // default texture as its skin.
    MGLQuad textured(nullptr, "no/such/texture.png", 2, 5);
    test::expectNear(textured.getBoundingBox().getLengths(), {5, 2, 0});
    test::expectNear(extents(textured.getQuad()), {5, 2, 0});
    EXPECT_EQ(textured.getSkins(0).size(), 1u);
    // The colour form takes them in order: in XZ, 2 along X and 5 along Z.
    MGLQuad coloured(nullptr, XZ, 2, 5, Vector(1, 0, 0), false, true, false);
    test::expectNear(coloured.getBoundingBox().getLengths(), {2, 0, 5});
    test::expectNear(extents(coloured.getQuad()), {2, 0, 5});
    EXPECT_EQ(coloured.getSkin(0).getColor().r, 1.0f);

    // The quad stands at the unit normal times the offset: (0, 0, 1) x 3, unturned.
    const MGLQuad flat(nullptr, KelmGeometryPlane(0, 0, 2, 3), 4, 1);
    test::expectNear(flat.getPosition(), {0, 0, 3});
    test::expectNear(quadColumn(flat.getDisplayMatrix(), 0), {1, 0, 0});
    test::expectNear(quadColumn(flat.getDisplayMatrix(), 2), {0, 0, 1});
    EXPECT_NEAR(flat.getSkin(0).getColor().a, 200.0f / 255.0f, 1e-6f);
    const MGLQuad wall(nullptr, KelmGeometryPlane(1, 0, 0, -2), 4, 1);
    test::expectNear(wall.getPosition(), {-2, 0, 0});
    test::expectNear(quadColumn(wall.getDisplayMatrix(), 0), {0, 0, -1});
}

} // namespace
} // namespace Kelm
