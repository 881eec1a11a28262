#include "model/MGLGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Kelm
{
namespace
{

// Rows of a rectangular grid in the XY plane: point (row r, column c) at (c x dx, r x dy, 0).
GridPoints planarGrid(std::size_t rows, std::size_t columns, double dx, double dy)
{
    GridPoints points(rows);
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            points[r].emplace_back(static_cast<double>(c) * dx, static_cast<double>(r) * dy, 0.0);
    return points;
}

TEST(MGLGridTables, ThreeRowsOfFourGiveTwelveTrianglesInByteIndicesListedColumnByColumn)
{
    const std::vector<std::uint32_t> indices = gridTriangleIndices(4, 3);
    // 6 x (4 - 1) x (3 - 1)
    ASSERT_EQ(indices.size(), 36u);
    EXPECT_EQ(gridIndexTypeForCount(indices.size()), static_cast<GLenum>(GL_UNSIGNED_BYTE));
    // Cell (row 0, column 0): (0 + 1) x 4 + 0, 0 + 1, 0, 1, 4, 4 + 1.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 6),
              (std::vector<std::uint32_t>{4, 1, 0, 1, 4, 5}));
    // The second cell is the one above it in the same column: row 1, column 0.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin() + 6, indices.begin() + 12),
              (std::vector<std::uint32_t>{8, 5, 4, 5, 8, 9}));
    // The last cell: row 1, column 2, its far corner the last point 2 x 4 + 3.
    EXPECT_EQ(std::vector<std::uint32_t>(indices.end() - 6, indices.end()),
              (std::vector<std::uint32_t>{10, 7, 6, 7, 10, 11}));
}

TEST(MGLGridTables, IndexWidthFollowsTheCountAtEachBoundary)
{
    const struct
    {
        std::uint64_t count;
        GLenum type;
    } cases[] = {{0, GL_UNSIGNED_BYTE},    {255, GL_UNSIGNED_BYTE},   {256, GL_UNSIGNED_SHORT},
                 {65535, GL_UNSIGNED_SHORT}, {65536, GL_UNSIGNED_INT}, {1u << 31, GL_UNSIGNED_INT}};
    for (const auto& c : cases)
        EXPECT_EQ(gridIndexTypeForCount(c.count), c.type) << c.count;
}

TEST(MGLGridTables, ASingleRowOrColumnHasNoCellsAndNoTextureDivisionByZero)
{
    EXPECT_TRUE(gridTriangleIndices(1, 5).empty());
    EXPECT_TRUE(gridTriangleIndices(5, 1).empty());

    // One row of three points 2 apart: u runs 0, 0.5, 1; the row has no extent down, so v is 0.
    const std::vector<float> row = gridTexCoords(planarGrid(1, 3, 2, 1), 3);
    EXPECT_EQ(row, (std::vector<float>{0, 0, 0.5f, 0, 1, 0}));
    // One column of three points: u is 0, v runs 1, 0.5, 0.
    const std::vector<float> column = gridTexCoords(planarGrid(3, 1, 1, 2), 3);
    EXPECT_EQ(column, (std::vector<float>{0, 1, 0, 0.5f, 0, 0}));
    // One point: both 0.
    EXPECT_EQ(gridTexCoords(planarGrid(1, 1, 1, 1), 1), (std::vector<float>{0, 0}));
}

TEST(MGLGridTables, TextureCoordinatesSpanTheFirstRowAndColumn)
{
    // 3 rows x 4 columns, 3 apart along X and 5 along Y: the first row runs from (0, 0) to (9, 0),
    // the first column from (0, 0) to (0, 10).
    const std::vector<float> uv = gridTexCoords(planarGrid(3, 4, 3, 5), 12);
    ASSERT_EQ(uv.size(), 24u);
    const auto at = [&uv](std::size_t point) { return std::vector<float>{uv[2 * point], uv[2 * point + 1]}; };
    EXPECT_EQ(at(0), (std::vector<float>{0, 1}));
    EXPECT_EQ(at(3), (std::vector<float>{1, 1}));
    EXPECT_EQ(at(8), (std::vector<float>{0, 0}));
    EXPECT_EQ(at(11), (std::vector<float>{1, 0}));
    // Point (row 1, column 1) at (3, 5): u = 3 / 9, v = 1 - 5 / 10.
    EXPECT_FLOAT_EQ(at(5)[0], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(at(5)[1], 0.5f);
    // Entries past the given points stay 0: the grid lines ask for more than their four corners.
    const std::vector<float> padded = gridTexCoords(planarGrid(2, 2, 1, 1), 6);
    EXPECT_EQ(std::vector<float>(padded.begin() + 8, padded.end()), (std::vector<float>{0, 0, 0, 0}));
}

TEST(MGLGridTables, RegularGridLinesOfElevenBySixPoints)
{
    // Lengths 10 and 5 at spacing 1: 11 x 6 points, 2 x 10 x 6 + 2 x 11 x 5 indices.
    const std::vector<std::uint32_t> indices = gridLineIndices(11, 6);
    ASSERT_EQ(indices.size(), 230u);
    EXPECT_EQ(gridIndexTypeForCount(indices.size()), static_cast<GLenum>(GL_UNSIGNED_BYTE));
    // Point v = column x 6 + row. Along X first: (0, 6), (1, 7) ...; the last X line joins the top
    // points of columns 9 and 10: (9 x 6 + 5, 10 x 6 + 5).
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 4), (std::vector<std::uint32_t>{0, 6, 1, 7}));
    EXPECT_EQ(indices[118], 59u);
    EXPECT_EQ(indices[119], 65u);
    // Then along Y: (0, 1) ... and last the top segment of column 10: (64, 65).
    EXPECT_EQ(indices[120], 0u);
    EXPECT_EQ(indices[121], 1u);
    EXPECT_EQ(indices[228], 64u);
    EXPECT_EQ(indices[229], 65u);
}

TEST(MGLGridTables, OnlyRectangularPointArraysMakeAGrid)
{
    EXPECT_EQ(gridShapeError(planarGrid(3, 4, 1, 1)), "");
    EXPECT_EQ(gridShapeError(planarGrid(1, 1, 1, 1)), "");
    GridPoints ragged = planarGrid(3, 4, 1, 1);
    ragged[2].pop_back();
    GridPoints emptyRow = planarGrid(2, 2, 1, 1);
    emptyRow[0].clear();
    const struct
    {
        const char* name;
        GridPoints points;
    } refused[] = {{"no rows", {}}, {"a short last row", ragged}, {"an empty first row", emptyRow}};
    for (const auto& c : refused)
        EXPECT_NE(gridShapeError(c.points), "") << c.name;
    EXPECT_EQ(gridShapeError(ragged), "row 2 of the grid holds 3 points, the first row 4");
}

} // namespace
} // namespace Kelm
