#include "input/LineReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace torvane {
namespace {

// Reads every line of text through a LineReader.
std::vector<std::string> linesOf(const std::string& text)
{
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    LineReader reader(file);
    std::vector<std::string> lines;
    while (const auto line = reader.readLine())
        lines.push_back(*line);
    std::fclose(file);
    return lines;
}

TEST(LineReader, StripsLineEndsAndWindowsCarriageReturns)
{
    EXPECT_EQ(linesOf("a b\r\n\nlast"), (std::vector<std::string>{"a b", "", "last"}));
}

TEST(LineReader, EndOfFileGivesNoLine)
{
    EXPECT_TRUE(linesOf("").empty());
    EXPECT_EQ(linesOf("one\n"), (std::vector<std::string>{"one"}));
}

TEST(LineReader, LongerLineContinuesAsTheNextLine)
{
    const std::string limit(LineReader::kLineLimit, 'x');
    EXPECT_EQ(linesOf(limit + "yz\nnext\n"), (std::vector<std::string>{limit, "yz", "next"}));
}

TEST(LineReader, LineOfExactlyTheLimitKeepsItsLineEnd)
{
    const std::string limit(LineReader::kLineLimit, 'x');
    EXPECT_EQ(linesOf(limit + "\nnext\n"), (std::vector<std::string>{limit, "next"}));
    // A Windows line end after the limit is the same line end.
    EXPECT_EQ(linesOf(limit + "\r\nnext\r\n"), (std::vector<std::string>{limit, "next"}));
    EXPECT_EQ(linesOf(limit + "\r"), (std::vector<std::string>{limit}));
    // A lone return is text of the next line.
    EXPECT_EQ(linesOf(limit + "\rz\n"), (std::vector<std::string>{limit, "\rz"}));
}

}  // namespace
}  // namespace torvane
