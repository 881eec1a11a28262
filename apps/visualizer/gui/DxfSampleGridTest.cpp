#include "gui/DxfSampleGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

using Kelm::DxfDrawing;
using Kelm::DxfExtraction;
using Kelm::DxfHeightRows;
using Kelm::DxfSampleGrid;
using Kelm::Vector;

namespace
{

// One polyline per point list, all on layer 0 unless given, every layer visible.
DxfDrawing drawingOf(const std::vector<DxfDrawing::Points>& polylines, const std::vector<std::int32_t>& layers = {})
{
    DxfDrawing drawing;
    drawing.dxfPolylines = polylines;
    for (std::size_t i = 0; i < layers.size(); ++i)
        drawing.dxfEntityLayer[static_cast<std::int32_t>(i)] = layers[i];
    drawing.dxfLayerVisible.assign(4, true);
    return drawing;
}

DxfExtraction box(float xMin, float xMax, float xStep, float yMin, float yMax, float yStep)
{
    DxfExtraction extraction;
    extraction.extractX = {xMin, xMax, xStep};
    extraction.extractY = {yMin, yMax, yStep};
    return extraction;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DxfExport : public ::testing::Test
{
protected:
    void SetUp() override { std::filesystem::create_directories(directory); }
    void TearDown() override { std::filesystem::remove_all(directory); }
    const std::filesystem::path directory =
        std::filesystem::path(testing::TempDir()) / ("dxf_export_" + std::to_string(getpid()));
};

} // namespace

TEST(DxfSampleGridTest, BoxEndsAreOutsideAndEachCellKeepsItsHighestVisiblePoint)
{
    // 0 to 1000 in steps of 100: 10 rows. Points on the box's edges (x' exactly 0 or 1000)
    // count for nothing; a point on a hidden layer neither.
    DxfDrawing drawing = drawingOf({{{0, 50, 9}, {1000, 50, 9}, {150, 50, 2}, {199, 99, 5}},
                                    {{150, 20, 3}},
                                    {{950, 50, 99}}},
                                   {0, 0, 1});
    drawing.dxfLayerVisible[1] = false;
    DxfHeightRows rows;
    ASSERT_TRUE(DxfSampleGrid::computeDxfSampleGrid(drawing, box(0, 1000, 100, 0, 100, 100), rows));
    ASSERT_EQ(rows.size(), 10u);
    ASSERT_EQ(rows[0].size(), 1u);
    // Row 1 holds 2, 5 and 3: the highest wins; every hole takes it from its nearest filled ring,
    // rows filled earlier counting for those after them.
    for (const auto& row : rows)
        EXPECT_EQ(row[0], 5.0f);
}

TEST(DxfSampleGridTest, PointsAreTakenRelativeToTheReferenceOrigin)
{
    DxfExtraction extraction = box(0, 200, 100, 0, 200, 100);
    extraction.referenceOrigin = Vector(1000, 2000, 55);
    DxfHeightRows rows;
    ASSERT_TRUE(DxfSampleGrid::computeDxfSampleGrid(drawingOf({{{1150, 2050, 7}, {1050, 2150, 1}}}), extraction, rows));
    EXPECT_EQ(rows, (DxfHeightRows{{7, 1}, {7, 7}}));
}

TEST(DxfSampleGridTest, HolesTakeTheHighestValueOfTheirFirstFilledRing)
{
    // 5 x 1 cells, filled at 0 (height 1) and 4 (height 8): cell 1 sees only cell 0 on ring 1;
    // cell 2 then sees cell 1 (now 1) and cell 3 (empty) on ring 1; cell 3 sees 2 and 4.
    DxfHeightRows rows;
    ASSERT_TRUE(DxfSampleGrid::computeDxfSampleGrid(drawingOf({{{50, 1, 1}, {450, 1, 8}}}), box(0, 500, 100, 0, 2, 2),
                                                    rows));
    EXPECT_EQ(rows, (DxfHeightRows{{1}, {1}, {1}, {8}, {8}}));
}

TEST(DxfSampleGridTest, ABoxWithoutCellsIsRefusedAndAnEmptyDrawingStaysEmpty)
{
    DxfHeightRows rows;
    for (const DxfExtraction& refused : {box(0, 1000, 0, 0, 100, 100), box(0, 1000, 100, 0, 100, -5),
                                         box(0, 50, 100, 0, 100, 100), box(1000, 0, 100, 0, 100, 100)})
    {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(DxfSampleGrid::computeDxfSampleGrid(drawingOf({}), refused, rows));
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR: the extraction box holds no cell", 0), 0u);
    }
    // A box 250 wide in steps of 100 has 2 cells; the point at 230 lies in the sliver past them, so
    // no cell has a height to fill the others from.
    std::string refusal;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DxfSampleGrid::computeDxfSampleGrid(drawingOf({{{230, 5, 4}}}), box(0, 250, 100, 0, 10, 10), rows,
                                                     &refusal));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refusal, "ERROR: no visible point of the drawing lies inside the extraction box; nothing is written");
    EXPECT_EQ(printed, refusal + "\n");
}

namespace
{

// The fill as the cells are visited: each hole, in row order, takes the largest value on the first
// square ring around it that holds a filled cell, holes filled before it counting.
void ringFillAsVisited(DxfHeightRows& rows)
{
    const auto nx = static_cast<int>(rows.size());
    const auto ny = static_cast<int>(rows[0].size());
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
        {
            if (rows[i][j] != DxfSampleGrid::kEmptyCell)
                continue;
            for (int r = 1; r < std::max(nx, ny); ++r)
            {
                bool found = false;
                float highest = 0;
                for (int a = 0; a < nx; ++a)
                    for (int b = 0; b < ny; ++b)
                        if (std::max(std::abs(a - i), std::abs(b - j)) == r && rows[a][b] != DxfSampleGrid::kEmptyCell)
                        {
                            highest = found ? std::max(highest, rows[a][b]) : rows[a][b];
                            found = true;
                        }
                if (found)
                {
                    rows[i][j] = highest;
                    break;
                }
            }
        }
}

} // namespace

TEST(DxfSampleGridTest, HoleFillMatchesTheRingSearchOnSmallGrids)
{
    // Grids of 1 to 9 cells each way, from one point to nearly full, heights with ties and negatives.
    std::mt19937 random(20240611);
    int compared = 0;
    for (int nx = 1; nx <= 9; ++nx)
        for (int ny = 1; ny <= 9; ++ny)
            for (const int points : {1, 2, 3, nx * ny / 2 + 1, nx * ny})
            {
                std::vector<Vector> placed;
                for (int p = 0; p < points; ++p)
                    placed.emplace_back(static_cast<float>(random() % nx) * 10 + 5,
                                        static_cast<float>(random() % ny) * 10 + 5,
                                        static_cast<float>(static_cast<int>(random() % 21) - 10));
                DxfHeightRows rows;
                ASSERT_TRUE(DxfSampleGrid::computeDxfSampleGrid(
                    drawingOf({placed}), box(0, static_cast<float>(nx) * 10, 10, 0, static_cast<float>(ny) * 10, 10),
                    rows));
                // The same cells before the fill, filled the slow way.
                DxfHeightRows expected(static_cast<std::size_t>(nx),
                                       std::vector<float>(static_cast<std::size_t>(ny), DxfSampleGrid::kEmptyCell));
                for (const Vector& p : placed)
                {
                    float& cell = expected[static_cast<std::size_t>(p.x / 10)][static_cast<std::size_t>(p.y / 10)];
                    cell = std::max(cell, p.z);
                }
                ringFillAsVisited(expected);
                ASSERT_EQ(rows, expected) << nx << " x " << ny << ", " << points << " points";
                ++compared;
            }
    EXPECT_EQ(compared, 9 * 9 * 5);
}

TEST_F(DxfExport, TablesListRowsWithTheirCellsFromTheLastAndFlipY)
{
    // nx = 2 rows (x 10 and 60), ny = 3 cells (y steps of 100 below ymax 300):
    // y = (3 - k) * 100 - 300 for k = 2, 1, 0 gives -200, -100, 0.
    const DxfDrawing drawing = drawingOf({{{20, 10, 1}, {20, 110, 2}, {20, 210, 3}, {70, 10, 4}, {70, 110, 5.5f},
                                           {70, 210, 6}}});
    testing::internal::CaptureStdout();
    ASSERT_TRUE(DxfSampleGrid::exportResults(drawing, box(10, 110, 50, 0, 300, 100), directory.string()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1 2 3 \n4 5.5 6 \nResults complete.\n");
    const std::string rows = "-200,10,3\n-100,10,2\n0,10,1\n-200,60,6\n-100,60,5.5\n0,60,4\n";
    EXPECT_EQ(readAll(directory / "out_results.csv"), "3,2\n" + rows);
    std::string blanks = rows;
    std::replace(blanks.begin(), blanks.end(), ',', ' ');
    EXPECT_EQ(readAll(directory / "out_results.3D"), "3 2\n" + blanks);
}

TEST_F(DxfExport, ARefusedBoxOrAnUnwritableFileWritesNothingAndSaysSo)
{
    std::ofstream(directory / "out_results.csv") << "earlier\n";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(DxfSampleGrid::exportResults(drawingOf({}), box(0, 100, 0, 0, 100, 10), directory.string()));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR: ", 0), 0u);
    EXPECT_EQ(readAll(directory / "out_results.csv"), "earlier\n");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(DxfSampleGrid::exportResults(drawingOf({{{5, 5, 1}}}), box(0, 10, 10, 0, 10, 10),
                                              (directory / "no such folder").string()));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: cannot write '"), std::string::npos);
}

TEST_F(DxfExport, AStopBetweenRowsRemovesTheUnfinishedTablesAndSaysSo)
{
    // Three rows of two cells; the stop is asked before each row and comes before the third.
    const DxfDrawing drawing = drawingOf({{{5, 5, 1}, {5, 15, 2}, {15, 5, 3}, {15, 15, 4}, {25, 5, 5}, {25, 15, 6}}});
    int asked = 0;
    testing::internal::CaptureStdout();
    const Kelm::DxfExportResult result = DxfSampleGrid::exportResults(drawing, box(0, 30, 10, 0, 20, 10), directory.string(),
                                                                [&asked] { return ++asked == 3; });
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result);
    EXPECT_EQ(asked, 3);
    const std::string line = "ERROR: Extract Data is left unfinished: the program is quitting; the unfinished '" +
                             directory.string() + "/out_results.csv' and '" + directory.string() +
                             "/out_results.3D' are removed";
    EXPECT_EQ(result.line, line);
    EXPECT_EQ(printed, "1 2 \n3 4 \n5 6 \n" + line + "\n");
    EXPECT_FALSE(std::filesystem::exists(directory / "out_results.csv"));
    EXPECT_FALSE(std::filesystem::exists(directory / "out_results.3D"));
}
