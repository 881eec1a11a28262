#include "model/MGLSkyBox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace Kelm
{
namespace
{

TEST(MGLSkyBoxTables, VertexLayoutIsThirtySixBytesWithPositionLast)
{
    EXPECT_EQ(sizeof(SkyBoxVertex), 36u);
    EXPECT_EQ(offsetof(SkyBoxVertex, u), 0u);
    EXPECT_EQ(offsetof(SkyBoxVertex, color), 8u);
    EXPECT_EQ(offsetof(SkyBoxVertex, normal), 12u);
    EXPECT_EQ(offsetof(SkyBoxVertex, position), 24u);
    // 24 vertices and 36 shorts: the sizes of the two buffers.
    EXPECT_EQ(sizeof(std::array<SkyBoxVertex, 24>), 864u);
    EXPECT_EQ(sizeof(std::array<std::uint16_t, 36>), 72u);
}

TEST(MGLSkyBoxTables, FacesTakeConsecutiveSixthsOfTheStripWithNormalsPointingIn)
{
    const float s = 7.0f;
    const std::array<SkyBoxVertex, 24> v = skyBoxVertices(s);
    const struct
    {
        std::size_t vertex;
        float x, y, z, nx, ny, nz, u, v;
    } rows[] = {
        {0, -s, s, -s, 0, -1, 0, 0.0f, 0.001f},          {2, s, s, s, 0, -1, 0, 1.0f / 6, 1.0f},
        {5, s, -s, -s, -1, 0, 0, 1.0f / 3, 0.001f},      {11, -s, -s, s, 0, 1, 0, 0.5f, 1.0f},
        {12, -s, s, -s, 1, 0, 0, 2.0f / 3 - 0.0001f, 0.001f}, {17, -s, s, -s, 0, 0, 1, 5.0f / 6, 1.0f},
        {19, -s, -s, -s, 0, 0, 1, 2.0f / 3, 1.0f},       {22, s, -s, s, 0, 0, -1, 1.0f, 0.001f},
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.vertex);
        const SkyBoxVertex& got = v[r.vertex];
        EXPECT_EQ(got.position[0], r.x);
        EXPECT_EQ(got.position[1], r.y);
        EXPECT_EQ(got.position[2], r.z);
        EXPECT_EQ(got.normal[0], r.nx);
        EXPECT_EQ(got.normal[1], r.ny);
        EXPECT_EQ(got.normal[2], r.nz);
        EXPECT_EQ(got.u, r.u);
        EXPECT_EQ(got.v, r.v);
    }
    for (const SkyBoxVertex& vertex : v)
    {
        // Every corner at (+-s, +-s, +-s), white, and its inward normal opposite to its face's side.
        for (float c : vertex.position)
            EXPECT_EQ(std::abs(c), s);
        for (std::uint8_t c : vertex.color)
            EXPECT_EQ(c, 255);
        const float facing = vertex.normal[0] * vertex.position[0] + vertex.normal[1] * vertex.position[1] +
                             vertex.normal[2] * vertex.position[2];
        EXPECT_EQ(facing, -s);
    }
}

TEST(MGLSkyBoxTables, TwoTrianglesPerFaceTheLastTwoFacesTurnedTheOtherWay)
{
    const std::array<std::uint16_t, 36> expected = {0,  1,  2,  0,  2,  3,  4,  5,  6,  4,  6,  7,
                                                    8,  9,  10, 8,  10, 11, 12, 13, 14, 12, 14, 15,
                                                    16, 17, 18, 17, 18, 19, 20, 21, 22, 21, 22, 23};
    EXPECT_EQ(skyBoxIndices(), expected);
}

} // namespace
} // namespace Kelm
