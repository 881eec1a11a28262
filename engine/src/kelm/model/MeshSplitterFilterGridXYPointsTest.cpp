#include "model/MeshSplitterFilterGridXYPoints.h"

#include "core/KelmTestSupport.h"
#include "model/MeshSplitterTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using GridSize = MeshSplitterFilterGridXYPoints::GridSize;
using Bin = MeshSplitterFilter::Bin;

TEST(MeshSplitterFilterGridXYPoints, GridSizeFollowsTheLongerSideAndGivesThinSidesOneCell)
{
    struct Case
    {
        Vector lengths;
        std::size_t columns;
        std::size_t rows;
        bool twoLayers;
    };
    const Case cases[] = {
        // 10 x 2 / 2 = 10 columns; z no deeper than y: one layer.
        {{10, 2, 1}, 10, 2, false},
        // 10 x 2 / 2 = 10 rows; z deeper than y: two layers.
        {{2, 10, 20}, 2, 10, true},
        // 4 x 2 / 3 = 2.67, truncated.
        {{3, 4, 0}, 2, 2, false},
        {{0.0005f, 2, 1}, 1, 2, false},
        // No extent along y: two columns (one when x has none either) and one row.
        {{5, 0, 0}, 2, 1, false},
        {{0, 0, 1}, 1, 1, true},
    };
    for (const Case& c : cases)
    {
        const GridSize size = MeshSplitterFilterGridXYPoints::gridSizeFor(c.lengths);
        EXPECT_EQ(size.columns, c.columns) << c.lengths.toString();
        EXPECT_EQ(size.rows, c.rows) << c.lengths.toString();
        EXPECT_EQ(size.twoLayers, c.twoLayers) << c.lengths.toString();
    }
}

// Two points inside every cell of a grid over (0, 0, 0)-lengths, both in the lower half of z, so no
// cell is flat, then the two far corners of the box; cell (column j, row k) holds points
// 2 (j rows + k) and the next.
std::vector<Vector> twoPointsPerCell(const Vector& lengths, int columns, int rows)
{
    std::vector<Vector> points;
    const float cx = lengths.x / static_cast<float>(columns);
    const float cy = lengths.y / static_cast<float>(rows);
    for (int j = 0; j < columns; ++j)
        for (int k = 0; k < rows; ++k)
            for (const float f : {0.25f, 0.75f})
                points.emplace_back((static_cast<float>(j) + f) * cx, (static_cast<float>(k) + f) * cy,
                                    (f - 0.15f) * 0.5f * lengths.z);
    points.emplace_back(0, 0, 0);
    points.push_back(lengths);
    return points;
}

std::vector<std::uint32_t> everyIndex(std::size_t count)
{
    std::vector<std::uint32_t> indices(count);
    for (std::size_t i = 0; i < count; ++i)
        indices[i] = static_cast<std::uint32_t>(i);
    return indices;
}

TEST(MeshSplitterFilterGridXYPoints, PointsGoToTheirCellColumnByColumn)
{
    const std::vector<Vector> points = twoPointsPerCell({10, 2, 1}, 10, 2);
    const test::MeshToSplit mesh(points, everyIndex(points.size()), GL_POINTS);
    MeshSplitterFilterGridXYPoints filter;
    std::vector<Bin> bins;
    const std::string output = test::captured([&] { bins = filter.partition(*mesh.mesh); });
    EXPECT_EQ(filter.minCorner, Vector(0, 0, 0));
    EXPECT_EQ(filter.maxCorner, Vector(10, 2, 1));
    EXPECT_EQ(filter.center, Vector(5, 1, 0.5f));
    EXPECT_EQ(filter.extent, Vector(10, 2, 1));

    // 10 columns x 2 rows, twice: 40 bins; cell (j, k) is bin k + 2j.
    ASSERT_EQ(bins.size(), 40u);
    EXPECT_EQ(bins[0], (Bin{0, 1, 40}));
    EXPECT_EQ(bins[1 + 2 * 7], (Bin{30, 31}));
    EXPECT_EQ(bins[1 + 2 * 9], (Bin{38, 39, 41}));
    for (std::size_t b = 20; b < 40; ++b)
        EXPECT_TRUE(bins[b].empty()) << b;
    // One line of box lengths per lower cell, no merge. Cell (0, 1) spans its two points:
    // (0.75 - 0.25) x 1 across, the same up, (0.6 - 0.1) x 0.5 deep.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 20);
    EXPECT_EQ(output.substr(output.find('\n') + 1, 22), "(0.500, 0.500, 0.250)\n");
    EXPECT_EQ(output.find("Merging!"), std::string::npos);
}

TEST(MeshSplitterFilterGridXYPoints, PointsAboveTheMiddleGoToTheUpperLayer)
{
    const std::vector<Vector> points = twoPointsPerCell({2, 10, 20}, 2, 10);
    const test::MeshToSplit mesh(points, everyIndex(points.size()), GL_POINTS);
    MeshSplitterFilterGridXYPoints filter;
    std::vector<Bin> bins;
    (void)test::captured([&] { bins = filter.partition(*mesh.mesh); });
    // 2 columns x 10 rows, two layers; the far corner (2, 10, 20), point 41, lies above the middle
    // z = 10, in the last cell of the upper layer: 9 + 10 x (2 + 1).
    ASSERT_EQ(bins.size(), 40u);
    EXPECT_EQ(bins[9 + 10 * (2 + 1)], (Bin{41}));
    EXPECT_EQ(bins[9 + 10 * 1], (Bin{38, 39}));
}

TEST(MeshSplitterFilterGridXYPoints, AFlatCellMergesEveryBinIntoOne)
{
    struct Case
    {
        const char* name;
        std::vector<Vector> points;
        std::string output;
        Bin merged;
    };
    const Case cases[] = {
        // Lengths (4, 2, 1): 4 columns x 2 rows. Single points in cells 0, 6, 1, 7 have no extent;
        // an empty cell keeps the box's opposite extremes, whose difference overflows to -inf.
        {"single points",
         {{0, 0, 0}, {4, 0, 1}, {0, 2, 1}, {4, 2, 0}},
         "(0.000, 0.000, 0.000)\n(0.000, 0.000, 0.000)\n(-inf, -inf, -inf)\n(-inf, -inf, -inf)\n"
         "(-inf, -inf, -inf)\n(-inf, -inf, -inf)\n(0.000, 0.000, 0.000)\n(0.000, 0.000, 0.000)\nMerging!\n",
         {0, 2, 1, 3}},
        // A width of 0.0005: one column of two rows, each too thin.
        {"thin along x",
         {{0, 0, 0}, {0.0005f, 0.5f, 1}, {0.0002f, 2, 0.5f}, {0, 1.5f, 0}},
         "(0.001, 0.500, 1.000)\n(0.000, 0.500, 0.500)\nMerging!\n",
         {0, 1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        const test::MeshToSplit mesh(c.points, everyIndex(c.points.size()), GL_POINTS);
        MeshSplitterFilterGridXYPoints filter;
        std::vector<Bin> bins;
        EXPECT_EQ(test::captured([&] { bins = filter.partition(*mesh.mesh); }), c.output) << c.name;
        EXPECT_EQ(bins, (std::vector<Bin>{c.merged})) << c.name;
    }
}

} // namespace
} // namespace Kelm
