#pragma once

#include <cstddef>
#include <deque>
#include <fstream>
#include <functional>
#include <string>

namespace Kelm
{

// The lines of a drawing file, numbered from 0, read as they are asked for and let go soon after:
// a drawing of any size is read in little more memory than the points it yields. A line ends at a
// line feed, a carriage return before it dropped; text after the last line feed is a last line.
class DxfLines
{
public:
    // How far before the last line read a line can still be asked for.
    static constexpr std::size_t kKeptBehind = 64;

    // A stop request, asked every few thousand lines, ends the file there as if it were its end.
    explicit DxfLines(const std::string& path, std::function<bool()> stopRequested = {});

    // Whether the file has this line; reads up to it.
    bool has(std::size_t index);
    // A line the file has, changed in place by who trims it; one let go throws std::out_of_range.
    std::string& operator[](std::size_t index);
    // False when the file could not be opened or a read failed; the lines read before stay.
    bool readable() const { return !failed; }
    void readToEnd();
    // Of the lines read so far: whether there were any, and whether the last that is not blank is "EOF".
    bool anyLine() const { return sawLine; }
    bool endsWithEofMarker() const { return lastNonBlankIsEof; }
    // Whether a stop request ended the reading.
    bool stopped() const { return stopAnswered; }

private:
    bool readLine();
    void noteEnding(const std::string& line);

    std::ifstream file;
    std::function<bool()> stopRequested;
    std::size_t linesRead = 0;
    bool stopAnswered = false;
    std::deque<std::string> window;
    std::size_t firstInWindow = 0;
    bool failed = false;
    bool sawLine = false;
    bool lastNonBlankIsEof = false;
};

} // namespace Kelm
