#include "gui/DxfLines.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace Kelm
{

namespace
{

constexpr std::size_t kChunkBytes = 1 << 16;

bool isEofMarkerLine(std::string_view line)
{
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos &&
           line.substr(first, line.find_last_not_of(" \t\r\n") - first + 1) == "EOF";
}

bool isBlankLine(std::string_view line) { return line.find_first_not_of(" \t\r\n") == std::string_view::npos; }

} // namespace

DxfLines::DxfLines(const std::string& path) : file(path, std::ios::binary), chunk(kChunkBytes)
{
    failed = !file;
    atEnd = failed;
}

bool DxfLines::has(std::size_t index)
{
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

bool DxfLines::fillChunk()
{
    if (atEnd)
        return false;
    file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    chunkStart = 0;
    chunkEnd = static_cast<std::size_t>(file.gcount());
    if (file.bad())
        failed = true;
    if (chunkEnd == 0)
        atEnd = true;
    return chunkEnd > 0;
}

bool DxfLines::readLine()
{
    std::string line;
    bool read = false;
    while (chunkStart < chunkEnd || fillChunk())
    {
        read = true;
        const char* const from = chunk.data() + chunkStart;
        const std::size_t left = chunkEnd - chunkStart;
        const auto* const feed = static_cast<const char*>(std::memchr(from, '\n', left));
        if (feed != nullptr)
        {
            line.append(from, feed);
            chunkStart += static_cast<std::size_t>(feed - from) + 1;
            break;
        }
        line.append(from, left);
        chunkStart = chunkEnd;
    }
    if (!read)
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    noteEnding(line);
    window.push_back(std::move(line));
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
