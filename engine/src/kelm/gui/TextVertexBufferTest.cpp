/*
 * Checks that formats parse into counts and byte offsets, that malformed formats are refused, and
 * that pushBack rebases indices, refuses partial vertices and restarts after clear; none of these
 * calls draws, so no GL object is made.
 */
#include "gui/TextVertexBuffer.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

namespace Kelm
{
namespace
{

TEST(TextVertexBuffer, TextFormatGivesNineFloatsWithByteOffsets)
{
    const TextVertexBuffer buffer("VertexPosition:3f,VertexTexCoord:2f,VertexColor:4f");
    ASSERT_EQ(buffer.getAttributes().size(), 3u);
    EXPECT_EQ(buffer.getVertexSize(), 3u + 2u + 4u);
    const auto& a = buffer.getAttributes();
    EXPECT_EQ(a[0].name, "VertexPosition");
    EXPECT_EQ(a[1].name, "VertexTexCoord");
    EXPECT_EQ(a[2].name, "VertexColor");
    EXPECT_EQ(a[0].count, 3);
    EXPECT_EQ(a[1].count, 2);
    EXPECT_EQ(a[2].count, 4);
    EXPECT_EQ(a[0].offset, 0u);
    EXPECT_EQ(a[1].offset, 3 * sizeof(float));
    EXPECT_EQ(a[2].offset, 5 * sizeof(float));
}

TEST(TextVertexBuffer, MalformedFormatsAreRefused)
{
    // Each one fails a different check: no colon, a missing digit or letter, a wrong type, a count
    // of 5 or 0, an empty name, and a two-digit count in a later piece.
    for (const char* format : {"", "VertexPosition", "VertexPosition:3", "VertexPosition:3i", "VertexPosition:5f",
                               ":3f", "VertexPosition:0f", "VertexPosition:3f,Colour:12f"})
        EXPECT_THROW(TextVertexBuffer{format}, std::invalid_argument) << format;
}

TEST(TextVertexBuffer, IndicesCountFromTheFirstVertexOfTheirPushAndClearEmpties)
{
    TextVertexBuffer buffer("P:2f");
    const std::array<float, 8> quad = {0, 0, 0, 1, 1, 1, 1, 0};
    const std::array<std::uint32_t, 6> twoTriangles = {0, 1, 2, 0, 2, 3};
    buffer.pushBack(quad, twoTriangles);
    buffer.pushBack(quad, twoTriangles);
    EXPECT_EQ(buffer.getVertexCount(), 8u);
    // The second push starts at vertex 4, so its indices 0 to 3 become 4 to 7.
    EXPECT_EQ(buffer.getIndices(), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    EXPECT_EQ(buffer.getVertices().size(), 16u);

    const std::array<float, 3> partial = {1, 2, 3};
    // Three floats are not a whole two-float vertex; the count stays 8 because the check comes
    // before the insert.
    EXPECT_THROW(buffer.pushBack(partial, {}), std::invalid_argument);
    EXPECT_EQ(buffer.getVertexCount(), 8u);

    buffer.clear();
    EXPECT_EQ(buffer.getVertexCount(), 0u);
    EXPECT_TRUE(buffer.getIndices().empty());
    buffer.pushBack(quad, twoTriangles);
    EXPECT_EQ(buffer.getIndices().front(), 0u);
}

} // namespace
} // namespace Kelm
