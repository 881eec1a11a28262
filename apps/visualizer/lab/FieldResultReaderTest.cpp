/*
 * Checks the result readers against listings and trace tables written into a scratch work
 * directory, along with IsoSurfaceFile's output and FieldChangeDetection. The listing helper
 * numbers its points: line i holds magnitudes i+1, 10(i+1), 0.5 and 0.25. A cell's value therefore
 * tells which line filled it, and that pins down the x-fastest order.
 */
#include "core/KelmTestSupport.h"
#include "lab/FieldChangeDetection.h"
#include "lab/FieldResultReader.h"
#include "lab/IsoSurfaceFile.h"
#include "lab/Mesh.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using Kelm::FieldGrid;
using Kelm::FieldResultReader;

namespace
{

class LabResults : public Kelm::test::InScratchWorkDirectory
{
protected:
    LabResults() : InScratchWorkDirectory("varlo_results") {}
};

// A listing as the library ends it: the deck echo, the table heading and one line per point
// whose magnitudes tell the point's number.
std::string listing(int points, const std::string& lineEnd = "\n", bool ended = true)
{
    std::ostringstream out;
    // The run name, the deck echo and a blank line come before the heading, so the reader has to
    // skip them.
    out << "SY" << lineEnd << "  echo of the deck" << lineEnd << lineEnd << "Total Fields" << lineEnd
        << "   Feet       Feet       Feet     Magnitude  Magnitude  Magnitude  Magnitude" << lineEnd;
    for (int i = 0; i < points; ++i)
        out << "   -100.00       0.00       1.00 " << i + 1 << " " << 10 * (i + 1) << " 0.5 0.25" << lineEnd;
    // Without the end marker, the listing looks cut off mid-run.
    if (ended)
        out << "End of Run." << lineEnd;
    return out.str();
}

// Written in binary mode, so "\r\n" line ends reach the file unchanged.
void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

} // namespace

TEST_F(LabResults, ListingFillsTheGridXFastestThenYThenZ)
{
    // 29791 points, one for each cell of a 31³ grid.
    write("run.out", listing(31 * 31 * 31));
    FieldGrid grid;
    std::vector<FieldGrid> parsed;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(FieldResultReader::parseFieldStrengths("run.out", {31, 31, 31}, grid, parsed));
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind at 0 checks the prefix. The first point's first magnitude is 1.
    EXPECT_EQ(out.rfind("Parse check: 1\nTime to parse field strenghts ", 0), 0u) << out;
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(grid[1][0][0][0], 2);     // the 2nd line
    EXPECT_EQ(grid[0][1][0][0], 32);    // the 32nd line
    EXPECT_EQ(grid[0][0][1][0], 962);   // the 962nd line: 31 * 31 + 1
    // The last line is 29791, so its second magnitude is 10 × 29791.
    EXPECT_EQ(grid[30][30][30][1], 297910);
    EXPECT_EQ(grid[5][6][7][3], 0.25);
}

TEST_F(LabResults, WindowsLineEndsAndTruncatedCountsRead)
{
    write("crlf.out", listing(2 * 3 * 1, "\r\n"));
    FieldGrid grid;
    std::vector<FieldGrid> parsed;
    testing::internal::CaptureStdout();
    // Counts stored as doubles are truncated: 2.9 x 3 x 1.
    EXPECT_TRUE(FieldResultReader::parseFieldStrengths("crlf.out", {2.9, 3, 1}, grid, parsed));
    testing::internal::GetCapturedStdout();
    // The grid is 2 × 3 × 1, and [1][2][0] is k = 1 + 2 × 2 = 5, which is the 6th line.
    EXPECT_EQ(grid[1][2][0][0], 6);
}

TEST_F(LabResults, ShortStaleOrForeignListingsAreRefusedAndChangeNothing)
{
    // 27 is 3³. The listings of 26 and 28 points fall on either side of it, and the cut listing
    // has 27 points but no end marker.
    write("short.out", listing(26));
    write("long.out", listing(28));
    write("cut.out", listing(27, "\n", false));
    write("bare.out", "no table here\n");
    // Five numbers on a point line, where seven are needed.
    write("five.out", "Total Fields\nheader\n1 2 3 4 5\nEnd of Run.\n");
    // A 1 × 1 × 1 grid of 9s shows whether any refused listing overwrote it.
    FieldGrid grid(1, std::vector<std::vector<Kelm::FieldSample>>(1, {{9, 9, 9, 9}}));
    std::vector<FieldGrid> parsed;
    testing::internal::CaptureStdout();
    for (const char* path : {"short.out", "long.out", "cut.out", "bare.out", "five.out", "absent.out"})
        EXPECT_FALSE(FieldResultReader::parseFieldStrengths(path, {3, 3, 3}, grid, parsed)) << path;
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(grid[0][0][0][0], 9);
    EXPECT_TRUE(parsed.empty());
    EXPECT_NE(out.find("ERROR: the listing 'short.out' holds 26 points, the grid 27"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR: the listing 'long.out' holds more points than the grid's 27"), std::string::npos);
    EXPECT_NE(out.find("ERROR: the listing 'cut.out' ends before \"End of Run.\""), std::string::npos);
    EXPECT_NE(out.find("ERROR: the listing 'bare.out' holds no \"Total Fields\" table"), std::string::npos);
    EXPECT_NE(out.find("ERROR: the listing 'five.out' point 1 does not hold seven numbers"), std::string::npos);
    EXPECT_NE(out.find("ERROR: could not open the listing 'absent.out'"), std::string::npos);
}

TEST_F(LabResults, TraceTableGivesTheAbsoluteCdiOfEachGridPoint)
{
    std::ostringstream table;
    for (int i = 0; i < 10; ++i)
        table << "heading line " << i << "\n";
    // The signs of the second column show that the reader takes the absolute value.
    table << "0 -1.5\n1 2.5\n2 -3.5\n3 4.5\n";
    write("trace.PTS", table.str());
    // The first line gives the point count of 4. The point lines themselves are only counted off.
    write("idealGlideslope.flt", "\t4 00\n1 2 3 0 0 0\n1 2 3 0 0 0\n1 2 3 0 0 0\n1 2 3 0 0 0\n");
    FieldGrid grid;
    std::vector<FieldGrid> parsed;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(FieldResultReader::parseCDI("idealGlideslope.flt", "trace.PTS", {2, 2, 1}, grid, parsed));
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Time to parse CDI", 0), 0u);
    // Only field 0 is filled.
    EXPECT_EQ(grid[0][0][0], (Kelm::FieldSample{1.5, 0, 0, 0}));
    // k = 3 maps to [1][1][0], the fourth table row.
    EXPECT_EQ(grid[1][1][0][0], 4.5);
}

TEST(LabResultFiles, CurrentIsoHoldsCountsVerticesAndIndices)
{
    const std::string path = testing::TempDir() + "currentIso_test.txt";
    Mesh mesh;
    mesh.Allocate(3, 1);
    const float positions[3][3] = {{0, 0, 0}, {1.5f, 0, 0}, {0, 2, -3}};
    for (int i = 0; i < 3; ++i)
    {
        mesh.GetVertices()[i] = MeshVertex(positions[i][0], positions[i][1], positions[i][2], 0, 0, 1, {}, 0, 0);
        // The indices are reversed, so their order in the file shows that they are written as
        // stored.
        mesh.GetIndices()[i] = static_cast<std::uint32_t>(2 - i);
    }
    ASSERT_TRUE(Kelm::IsoSurfaceFile::write(mesh, path));
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    // V + I + 2 lines.
    EXPECT_EQ(text.str(), "3\n0 0 0\n1.5 0 0\n0 2 -3\n3\n2\n1\n0\n");
    // The file is in the shared temporary directory rather than the scratch one, so the test
    // removes it.
    std::remove(path.c_str());
}

TEST(LabResultFiles, ChangeDetectionTakesTheLastTwoGrids)
{
    // Each grid has 2 × 1 × 1 samples {v, 2v, 0, -v}.
    const auto grid = [](double v) {
        return FieldGrid(2, std::vector<std::vector<Kelm::FieldSample>>(1, {{v, 2 * v, 0, -v}}));
    };
    FieldGrid current = grid(7);
    Kelm::FieldChangeDetection::apply(current, {grid(1)});
    EXPECT_EQ(current, grid(7)) << "one parsed grid changes nothing";
    // Only the last two grids, 1 and 4, count, and grid(100) is ignored.
    Kelm::FieldChangeDetection::apply(current, {grid(100), grid(1), grid(4)});
    // |4 - 1| per value; |-4 - -1| = 3.
    EXPECT_EQ(current[1][0][0], (Kelm::FieldSample{3, 6, 0, 3}));
    // Two equal grids give zero change everywhere.
    Kelm::FieldChangeDetection::apply(current, {grid(4), grid(4)});
    EXPECT_EQ(current[0][0][0], (Kelm::FieldSample{0, 0, 0, 0}));
}
