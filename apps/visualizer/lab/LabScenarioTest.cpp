/*
 * Tests the scenario table, the save scenario's grid and the deck edits against real files in the
 * LabFiles fixture's working directory. The grid tests write each scenario's grid file and check
 * its line count, header, first point and last point. The deck tests write small decks, run an
 * edit, and compare the whole file byte for byte.
 */
#include "core/KelmTestSupport.h"
#include "lab/LabDeckFile.h"
#include "lab/LabScenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using Kelm::LabScenario;

namespace
{

std::vector<std::string> linesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    // The file is opened in binary, so a carriage return stays at the end of its line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string contentsOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Binary mode, so the "\r\n" pairs in a test deck reach the file unchanged.
void writeScenarioFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class LabFiles : public Kelm::test::InScratchWorkDirectory
{
protected:
    LabFiles() : InScratchWorkDirectory("varlo_lab") {}
};

} // namespace

TEST_F(LabFiles, GridFilesOfTheScenarioTable)
{
    struct Case
    {
        int index;
        std::size_t pointLines;
        const char* first;
        const char* last;
    };
    // Point counts: x count times y count times z count of each row's loops.
    const Case cases[] = {
        {1, 31 * 31 * 31, "-10500 -1500 1 0 0 0", "-7500 1500 3001 0 0 0"},
        {2, 61 * 31 * 31, "-10500 -1500 1 0 0 0", "-4500 1500 3001 0 0 0"},
        {3, 125 * 41 * 23, "-12424.4 -2000 3.1 -200 0 0", "-24.3832 2000 2203.1 -200 0 0"},
        {7, 31 * 31 * 31, "-900 -1100 1 0 0 0", "2100 1900 3001 0 0 0"},
        {9, 136 * 31 * 31, "-10500 -1500 1 0 0 0", "3000 1500 3001 0 0 0"},
    };
    for (const Case& c : cases)
    {
        const LabScenario scenario = *LabScenario::fromTable(c.index);
        ASSERT_TRUE(scenario.writeGridFile(scenario.gridFile));
        const std::vector<std::string> lines = linesOf(scenario.gridFile);
        // One header line plus one line per point.
        ASSERT_EQ(lines.size(), c.pointLines + 1) << "scenario " << c.index;
        EXPECT_EQ(lines[0], "\t" + std::to_string(c.pointLines) + " 00");
        EXPECT_EQ(lines[1], c.first);
        EXPECT_EQ(lines.back(), c.last);
    }
    // Scenario 3's second point: x advances fastest.
    EXPECT_EQ(linesOf("idealglideslope.flt")[2], "-12324.4 -2000 3.1 -200 0 0");
}

TEST_F(LabFiles, ScenarioRowsAndTheSaveScenario)
{
    // Indices outside 0 to 9 give no scenario.
    EXPECT_FALSE(LabScenario::fromTable(10).has_value());
    EXPECT_FALSE(LabScenario::fromTable(-2).has_value());
    const LabScenario zero = *LabScenario::fromTable(0);
    EXPECT_TRUE(zero.gridFile.empty());
    EXPECT_EQ(zero.counts, (std::array<double, 3>{31, 31, 31}));
    EXPECT_EQ(zero.deckName, "scenario0");
    EXPECT_FALSE(LabScenario::fromTable(9)->printsCreated);
    EXPECT_TRUE(LabScenario::fromTable(2)->printsCreated);

    // Course array at x = 0 m: 0 * 3.28084 + 50 = 50 ft.
    const LabScenario atOrigin = LabScenario::forSave(0);
    EXPECT_EQ(atOrigin.x.first, 50);
    EXPECT_EQ(atOrigin.x.last, 3050);
    // x runs from 50 to 3050, which is 31 columns, and 31 * 31 * 31 = 29791.
    EXPECT_EQ(atOrigin.header, 29791);
    EXPECT_EQ(atOrigin.resultPath, "./scratch/temp.out");
    // At x = 50 m: 50 * 3.28084 + 50 = 214.042 ft.
    const LabScenario ahead = LabScenario::forSave(50);
    ASSERT_TRUE(ahead.writeGridFile(ahead.gridFile));
    const std::vector<std::string> lines = linesOf("scenarioG.flt");
    ASSERT_EQ(lines.size(), 29792u);
    EXPECT_EQ(lines[0], "\t29791 00");
    // The float-derived 214.042 prints at default precision, and the next column is 100 ft on.
    EXPECT_EQ(lines[1], "214.042 -1500 1 0 0 0");
    EXPECT_EQ(lines[2], "314.042 -1500 1 0 0 0");
}

// A course array so far out that 100 ft steps no longer move the grid's x (1e30 m), or past the
// float's range in feet (3.4e38 m is 1.1e39 ft, either way): one column of 31 by 31 points, where the
// writer added the step for ever and filled the disk.
TEST_F(LabFiles, TheSaveGridOfACourseArrayFarOutHasOneColumn)
{
    // At 1e30 m, x stays finite but the step is lost. At ±3.4e38 m, the float product overflows to
    // infinity and the span becomes NaN.
    for (const float x : {1e30f, 3.4e38f, -3.4e38f})
    {
        const LabScenario far = LabScenario::forSave(x);
        // One column gives 1 * 31 * 31 = 961 points.
        EXPECT_EQ(far.header, 961) << x;
        ASSERT_TRUE(far.writeGridFile(far.gridFile)) << x;
        const std::vector<std::string> lines = linesOf("scenarioG.flt");
        ASSERT_EQ(lines.size(), 962u) << x;
        EXPECT_EQ(lines[0], "\t961 00");
        std::ostringstream first;
        // The expected line is built with the same default stream formatting as the writer, so it
        // matches whatever x0 prints as, "inf" included.
        first << far.x.first << " -1500 1 0 0 0";
        EXPECT_EQ(lines[1], first.str());
    }
}

TEST_F(LabFiles, DeckEditPointsTheFirstFlightProfileAtTheGridFile)
{
    // The FP and EN lines keep their "\r". The three replaced lines end in a bare "\n", and "140"
    // is dropped.
    writeScenarioFile("temp.dat", "comment\r\nFP\r\nA F K F\r\n0 0 0\r\n3000 0 -100\r\n140\r\nEN\r\n");
    ASSERT_TRUE(Kelm::LabDeckFile::pointFlightProfileAt("temp.dat", "scenarioG.flt"));
    EXPECT_EQ(contentsOf("temp.dat"), "comment\r\nFP\r\nU\tf\tf\tfront\n0.0\t0.0   0.0\n./scenarioG.flt\nEN\r\n");

    // Lowercase "fp" does not match, so the deck comes back identical, including its final line
    // feed.
    const std::string untouched = "comment\nfp\nA\nB\nC\nD\nSECOND\nEN\n";
    writeScenarioFile("lower.dat", untouched);
    ASSERT_TRUE(Kelm::LabDeckFile::pointFlightProfileAt("lower.dat", "g.flt"));
    EXPECT_EQ(contentsOf("lower.dat"), untouched);

    // Only the first FP block is edited. The input lacks a final line feed, and the writer adds
    // one after "8".
    writeScenarioFile("twice.dat", "FP\n1\n2\n3\n4\nFP\n5\n6\n7\n8");
    ASSERT_TRUE(Kelm::LabDeckFile::pointFlightProfileAt("twice.dat", "g.flt"));
    EXPECT_EQ(contentsOf("twice.dat"), "FP\nU\tf\tf\tfront\n0.0\t0.0   0.0\n./g.flt\nFP\n5\n6\n7\n8\n");
}

TEST_F(LabFiles, DeckEditFailuresLeaveTheDeckAndSayWhy)
{
    // FP is followed by three lines, one short of the four required.
    const std::string shortDeck = "FP\nA F K F\n0 0 0\nEN\n";
    writeScenarioFile("short.dat", shortDeck);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(Kelm::LabDeckFile::pointFlightProfileAt("short.dat", "g.flt"));
    EXPECT_FALSE(Kelm::LabDeckFile::pointFlightProfileAt("missing.dat", "g.flt"));
    EXPECT_FALSE(Kelm::LabDeckFile::copyTemplate("no-template.dat", "temp.dat"));
    const std::string out = testing::internal::GetCapturedStdout();
    // The short deck is unchanged, because the check fails before the file is reopened for
    // writing.
    EXPECT_EQ(contentsOf("short.dat"), shortDeck);
    EXPECT_NE(out.find("ERROR: the deck 'short.dat' has fewer than four lines after its FP line 1"), std::string::npos);
    EXPECT_NE(out.find("ERROR: could not read the deck 'missing.dat'"), std::string::npos);
    EXPECT_NE(out.find("ERROR: could not copy the template deck 'no-template.dat'"), std::string::npos);
}
