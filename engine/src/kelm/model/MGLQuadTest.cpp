#include "core/StdoutToStderr.h"
#include "core/VectorTestSupport.h"
#include "model/MGLQuad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kelm
{
namespace
{

Vector column(const Mat4& m, std::size_t c) { return {m.at(c, 0), m.at(c, 1), m.at(c, 2)}; }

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
    test::expectNear(column(flat, 0), {1, 0, 0});
    test::expectNear(column(flat, 1), {0, 1, 0});
    test::expectNear(column(flat, 2), {0, 0, 1});
    // Normal along X: the world X axis has no projection, so X falls back to the look-away (0, 0, -1)
    // turned about the normal: Y = n x (0, 0, -1) = (0, 1, 0), X = Y x n = (0, 0, -1).
    const Mat4 wall = quadPlaneOrientation({1, 0, 0});
    test::expectNear(column(wall, 0), {0, 0, -1});
    test::expectNear(column(wall, 1), {0, 1, 0});
    test::expectNear(column(wall, 2), {1, 0, 0});
    // Normal (0, 1, 1) / sqrt 2: X stays (1, 0, 0), Y = n x X = (0, 1, -1) / sqrt 2.
    const Mat4 slope = quadPlaneOrientation({0, 3, 3});
    const float h = 1.0f / std::sqrt(2.0f);
    test::expectNear(column(slope, 0), {1, 0, 0});
    test::expectNear(column(slope, 1), {0, h, -h});
    test::expectNear(column(slope, 2), {0, h, h});
}

} // namespace
} // namespace Kelm
