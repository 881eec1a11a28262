/*
 * Gives numbered access to a file's lines while holding only the last kKeptBehind of them. has
 * reads forward until the asked-for line exists, and operator[] maps an absolute number into the
 * window. readLine does each read: it polls the stop callback, drops a trailing carriage return
 * and notes whether the last non-blank line is "EOF".
 */
#include "gui/DxfLines.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace Kelm
{

namespace
{

bool isEofMarkerLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    // Blanks around the text are ignored, so " EOF " is the marker; "0\rEOF\r" trims to "0\rEOF"
    // and is not.
    return first != std::string_view::npos &&
           line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1) == "EOF";
}

bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; }

} // namespace

DxfLines::DxfLines(const std::string& path, std::function<bool()> stopRequested)
    : file(path, std::ios::binary), stopRequested(std::move(stopRequested))
{
    failed = !file;
}

bool DxfLines::has(std::size_t index)
{
    // firstInWindow + window.size() is the count of lines read; with 10 read, index 10 needs one
    // more read.
    while (firstInWindow + window.size() <= index)
        if (!readLine())
            return false;
    return true;
}

std::string& DxfLines::operator[](std::size_t index)
{
    if (index < firstInWindow || !has(index))
        throw std::out_of_range("DXF line " + std::to_string(index) + " is no longer held");
    return window[index - firstInWindow];
}

void DxfLines::readToEnd()
{
    while (readLine())
    {
    }
}

bool DxfLines::readLine()
{
    // Often enough to answer within a few milliseconds, seldom enough to cost nothing.
    constexpr std::size_t linesBetweenStopQuestions = 4096;
    if (stopAnswered)
        return false;
    if (stopRequested && ++linesRead % linesBetweenStopQuestions == 0 && stopRequested())
    {
        stopAnswered = true;
        return false;
    }
    std::string line;
    if (failed || !std::getline(file, line))
    {
        // Reaching the end is a normal stop; only a bad stream marks the file unreadable.
        failed = failed || file.bad();
        return false;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    noteEnding(line);
    window.push_back(std::move(line));
    // Dropping the oldest line and advancing firstInWindow keeps indexes absolute while the window
    // never passes kKeptBehind.
    if (window.size() > kKeptBehind)
    {
        window.pop_front();
        ++firstInWindow;
    }
    return true;
}

void DxfLines::noteEnding(const std::string& line)
{
    sawLine = true;
    if (!isBlankLine(line))
        lastNonBlankIsEof = isEofMarkerLine(line);
}

} // namespace Kelm
