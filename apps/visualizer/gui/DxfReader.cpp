#include "gui/DxfReader.h"

#include "core/KelmUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iostream>
#include <limits>

namespace Kelm
{

namespace
{

constexpr double kMagentaHue = 0.8333333333333334;
const std::string kNoLabel = "No Label";

bool contains(const std::string& line, const char* word) { return line.find(word) != std::string::npos; }

bool containsAny(const std::string& line, std::initializer_list<const char*> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return contains(line, w); });
}

// The first line from index on that holds one of the words; the line count when none does.
std::size_t findLine(const DxfReader::Lines& lines, std::size_t index, std::initializer_list<const char*> words)
{
    for (std::size_t i = index; i < lines.size(); ++i)
        if (containsAny(lines[i], words))
            return i;
    return lines.size();
}

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A value line, trimmed in place; a line past the end or one that is no number reads as 0.
double valueAt(DxfReader::Lines& lines, std::size_t index)
{
    if (index >= lines.size())
        return 0;
    lines[index] = trimmed(lines[index]);
    return parseDouble(lines[index]).value_or(0);
}

std::int64_t countAt(DxfReader::Lines& lines, std::size_t index)
{
    if (index >= lines.size())
        return 0;
    lines[index] = trimmed(lines[index]);
    return parseInt(lines[index]).value_or(0);
}

Vector pointAt(DxfReader::Lines& lines, std::size_t marker)
{
    return {static_cast<float>(valueAt(lines, marker + 2)), static_cast<float>(valueAt(lines, marker + 4)),
            static_cast<float>(valueAt(lines, marker + 6))};
}

// Lines end in CR LF in a drawing saved on Windows and in LF on Linux.
DxfReader::Lines splitLines(const std::string& text)
{
    DxfReader::Lines lines;
    std::size_t start = 0;
    while (start < text.size())
    {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// A drawing that was cut off lacks the end-of-file marker of its last group.
bool endsWithEofMarker(const DxfReader::Lines& lines)
{
    const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const std::string& l) { return !trimmed(l).empty(); });
    return last != lines.rend() && trimmed(*last) == "EOF";
}

void addEntity(DxfDrawing& drawing, DxfDrawing::Points points, const std::string& layerName)
{
    drawing.dxfPolylines.push_back(std::move(points));
    drawing.dxfLayerEntities[layerName].push_back(drawing.dxfEntityCount);
    ++drawing.dxfEntityCount;
}

std::size_t readHeader(DxfReader::Lines& lines, DxfDrawing& drawing)
{
    bool foundMin = false;
    bool foundMax = false;
    std::size_t i = 0;
    while (!(foundMin && foundMax) && i < lines.size())
    {
        if (contains(lines[i], "EXTMIN"))
        {
            drawing.sceneBoundsMin = pointAt(lines, i);
            foundMin = true;
            i += 6;
        }
        if (i < lines.size() && contains(lines[i], "EXTMAX"))
        {
            drawing.sceneBoundsMax = pointAt(lines, i);
            foundMax = true;
            i += 6;
        }
        ++i;
    }
    return i;
}

void takeBoundsAndHeights(DxfDrawing& drawing)
{
    const float big = std::numeric_limits<float>::max();
    Vector minimum(big, big, big);
    Vector maximum(-big, -big, -big);
    double sum = 0;
    double sumOfSquares = 0;
    std::size_t count = 0;
    for (const DxfDrawing::Points& points : drawing.dxfPolylines)
    {
        for (const Vector& p : points)
        {
            for (std::size_t k = 0; k < 3; ++k)
            {
                minimum[k] = std::min(minimum[k], p[k]);
                maximum[k] = std::max(maximum[k], p[k]);
            }
            sum += p.z;
            sumOfSquares += static_cast<double>(p.z) * p.z;
            ++count;
        }
    }
    std::cout << "Mins: " << drawing.sceneBoundsMin.toStringWithPrecision(3) << minimum.toStringWithPrecision(3)
              << "\n";
    std::cout << "Maxs: " << drawing.sceneBoundsMax.toStringWithPrecision(3) << maximum.toStringWithPrecision(3)
              << std::endl;
    if (count == 0)
        return; // nothing to bound: the extents stay as read
    drawing.sceneBoundsMin = minimum;
    drawing.sceneBoundsMax = maximum;
    drawing.zMinimum = minimum.z;
    drawing.zMaximum = maximum.z;
    drawing.zMean = sum / static_cast<double>(count);
    drawing.zDeviation = std::sqrt(std::max(0.0, sumOfSquares / static_cast<double>(count) - drawing.zMean * drawing.zMean));
}

void numberLayers(DxfDrawing& drawing)
{
    std::int32_t layer = 0;
    for (const auto& [name, entities] : drawing.dxfLayerEntities)
    {
        for (std::int32_t entity : entities)
            drawing.dxfEntityLayer[entity] = layer;
        ++layer;
    }
}

} // namespace

float DxfDrawing::hueOf(float z) const
{
    if (z > zMean + 2 * zDeviation)
        return static_cast<float>(kMagentaHue);
    if (z < zMean - 2 * zDeviation)
        return 0;
    // A flat drawing has no height range to spread the hues over.
    if (zMaximum - zMinimum < 1e-3)
        return 0;
    return static_cast<float>((z - zMinimum) / (zMaximum - zMinimum) * kMagentaHue);
}

void DxfReader::readDxfFile(const std::string& path, DxfDrawing& drawing)
{
    std::cout << "Reading file." << std::endl;
    std::string text;
    if (!readFileToString(path, text))
        std::cout << "ERROR: could not read the DXF file '" << path << "'" << std::endl;
    std::cout << "File read." << std::endl;
    Lines lines = splitLines(text);
    if (!lines.empty() && !endsWithEofMarker(lines))
        std::cout << "ERROR: the DXF file '" << path << "' ends before its EOF marker; what it holds is read"
                  << std::endl;

    // Nothing read before is cleared: the file's entities follow those of earlier drawings.
    std::size_t i = readHeader(lines, drawing);
    while (i < lines.size())
    {
        const std::size_t found = findLine(lines, i, {"POLYLINE"});
        if (found == lines.size())
            break;
        std::size_t next = found + 1;
        if (lines[found] == "POLYLINE")
            next = std::max(next, readDxfPolylineEntity(lines, found, drawing));
        else if (lines[found] == "LWPOLYLINE")
            next = std::max(next, readDxfLwPolylineEntity(lines, found, drawing));
        i = next;
    }

    // Every layer of every drawing starts shown after a read.
    drawing.dxfLayerVisible.assign(static_cast<std::size_t>(drawing.dxfEntityCount), true);
    takeBoundsAndHeights(drawing);
    numberLayers(drawing);
}

std::size_t DxfReader::readDxfPolylineEntity(Lines& lines, std::size_t index, DxfDrawing& drawing)
{
    const std::size_t marker = findLine(lines, index + 1, {"AcDb2dPolyline", "AcDb3dPolyline", "AcDbEntity"});
    DxfDrawing::Points points;
    std::string layerName = kNoLabel;
    std::size_t end = lines.size();
    if (marker < lines.size())
    {
        std::size_t from = marker;
        if (contains(lines[marker], "AcDbEntity"))
            from = findDxfLayerName(lines, marker, layerName);
        end = readDxfVertexSequence(lines, from, points);
    }
    addEntity(drawing, std::move(points), layerName);
    return end;
}

std::size_t DxfReader::readDxfLwPolylineEntity(Lines& lines, std::size_t index, DxfDrawing& drawing)
{
    const std::size_t marker = findLine(lines, index, {"AcDbPolyline", "AcDbEntity"});
    DxfDrawing::Points points;
    std::string layerName = kNoLabel;
    std::size_t end = lines.size();
    if (marker < lines.size())
    {
        std::size_t from = marker;
        if (contains(lines[marker], "AcDbEntity"))
            from = findLine(lines, findDxfLayerName(lines, marker, layerName), {"AcDbPolyline"});
        if (from < lines.size())
            end = readDxfLwPolylineVertices(lines, from, drawing, points);
    }
    addEntity(drawing, std::move(points), layerName);
    return end;
}

std::size_t DxfReader::findDxfLayerName(const Lines& lines, std::size_t index, std::string& layerName)
{
    const std::size_t code = findLine(lines, index, {"8"});
    if (code + 1 >= lines.size())
    {
        layerName = kNoLabel;
        return lines.size();
    }
    layerName = lines[code + 1];
    return code + 1;
}

std::size_t DxfReader::readDxfVertexSequence(Lines& lines, std::size_t index, DxfDrawing::Points& points)
{
    std::size_t i = index;
    while (i < lines.size())
    {
        if (contains(lines[i], "SEQEND"))
            return i;
        if (containsAny(lines[i], {"AcDb3dPolylineVertex", "AcDb2dVertex"}))
        {
            points.push_back(pointAt(lines, i));
            i += 8;
        }
        else
        {
            ++i;
        }
    }
    return lines.size();
}

std::size_t DxfReader::readDxfLwPolylineVertices(Lines& lines, std::size_t index, const DxfDrawing& drawing,
                                                  DxfDrawing::Points& points)
{
    const std::size_t countLine = findLine(lines, index, {"90"});
    if (countLine >= lines.size())
        return lines.size();
    const std::int64_t count = countAt(lines, countLine + 1);
    const std::size_t elevationCode = findLine(lines, countLine + 2, {"38", "10"});
    // Without an elevation line (group 38 before the first group 10) no vertex is read.
    if (elevationCode >= lines.size() || contains(lines[elevationCode], "10"))
        return elevationCode;

    const auto elevation = static_cast<float>(valueAt(lines, elevationCode + 1));
    std::size_t current = elevationCode + 1;
    for (std::int64_t v = 0; v < count && current + 4 < lines.size(); ++v)
    {
        const Vector p(static_cast<float>(valueAt(lines, current + 2)), static_cast<float>(valueAt(lines, current + 4)),
                       elevation);
        current += 4;
        bool inside = true;
        for (std::size_t k = 0; k < 3; ++k)
            inside = inside && drawing.sceneBoundsMin[k] <= p[k] && p[k] <= drawing.sceneBoundsMax[k];
        if (inside)
            points.push_back(p);
    }
    return current;
}

} // namespace Kelm
