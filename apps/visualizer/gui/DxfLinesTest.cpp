/*
 * Tests DxfLines on files written to the test temporary directory. One test checks how text splits
 * into lines and when the EOF marker counts. The other checks that a long file with a very long
 * line reads through while only the last kKeptBehind lines can still be indexed.
 */
#include "gui/DxfLines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using Kelm::DxfLines;

namespace
{

std::string scratchFile(const std::string& text)
{
    // The process id and a counter keep the paths of parallel runs and of successive cases apart.
    static int count = 0;
    const std::string path = testing::TempDir() + "dxf_lines_" + std::to_string(::getpid()) + "_" +
                             std::to_string(count++) + ".dxf";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

struct Split
{
    std::vector<std::string> lines;
    bool endsWithEof = false;
};

Split split(const std::string& text)
{
    const std::string path = scratchFile(text);
    DxfLines lines(path);
    Split result;
    // Stops at the first index has rejects, so the vector holds every line in order.
    for (std::size_t i = 0; lines.has(i); ++i)
        result.lines.push_back(lines[i]);
    result.endsWithEof = lines.endsWithEofMarker();
    // "" gives no line and "\n" gives one empty line, so anyLine must match whether the vector is
    // empty.
    EXPECT_EQ(lines.anyLine(), !result.lines.empty()) << text;
    std::remove(path.c_str());
    return result;
}

} // namespace

TEST(DxfLinesTest, LinesEndAtALineFeedWithOrWithoutACarriageReturn)
{
    const struct
    {
        std::string text;
        std::vector<std::string> lines;
        bool endsWithEof;
    } cases[] = {
        {"", {}, false},
        {"\n", {""}, false},
        {"  0\r\nEOF\r\n", {"  0", "EOF"}, true},
        {"0\nEOF", {"0", "EOF"}, true},
        // Blank lines after the marker do not hide it; a lone carriage return stays in its line.
        {"0\r\n EOF \r\n\r\n  \n", {"0", " EOF ", "", "  "}, true},
        {"0\rEOF\r\r\n", {"0\rEOF\r"}, false},
        {"EOF\n0\n", {"EOF", "0"}, false},
    };
    for (const auto& c : cases)
    {
        // Each case gets a file of its own.
        const Split got = split(c.text);
        EXPECT_EQ(got.lines, c.lines) << c.text;
        EXPECT_EQ(got.endsWithEof, c.endsWithEof) << c.text;
    }
}

// 100,000 lines and one of 150,000 characters pass through many reads of the file; only the last
// lines read stay at hand.
TEST(DxfLinesTest, ManyAndLongLinesAcrossReadsAndOnlyRecentOnesKept)
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += std::to_string(i) + (i % 2 == 0 ? "\r\n" : "\n");
    const std::string longLine(150000, 'x');
    text += longLine + "\r\nEOF\r\n";
    const std::string path = scratchFile(text);
    DxfLines lines(path);
    ASSERT_TRUE(lines.has(99999));
    EXPECT_EQ(lines[99999], "99999");
    // 99999 - 64 + 1 = 99936 is the oldest held line; 99935 has been let go and throws.
    EXPECT_EQ(lines[99999 - DxfLines::kKeptBehind + 1], std::to_string(99999 - DxfLines::kKeptBehind + 1));
    EXPECT_THROW((void)lines[99999 - DxfLines::kKeptBehind], std::out_of_range);
    EXPECT_EQ(lines[100000], longLine);
    EXPECT_EQ(lines[100001], "EOF");
    // Nothing follows "EOF\r\n", so there is no further line.
    EXPECT_FALSE(lines.has(100002));
    EXPECT_TRUE(lines.readable());
    EXPECT_TRUE(lines.endsWithEofMarker());
    std::remove(path.c_str());
}
