#pragma once

#include "gui/DxfLines.h"
#include "math/VectorT.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kelm
{

// What the view keeps of the DXF drawings read: the polylines' points in drawing units, in reading
// order over every drawing, their layers and the extents of them all.
struct DxfDrawing
{
    using Points = std::vector<Vector>;

    std::vector<Points> dxfPolylines;
    std::map<std::string, std::vector<std::int32_t>> dxfLayerEntities;
    std::map<std::int32_t, std::int32_t> dxfEntityLayer;
    std::vector<bool> dxfLayerVisible;
    std::int32_t dxfEntityCount = 0;
    Vector sceneBoundsMin;
    Vector sceneBoundsMax;

    // Height statistics of all points, for colouring.
    double zMinimum = 0, zMaximum = 0, zMean = 0, zDeviation = 0;

    // Hue from red (0) to magenta (5/6) by height; outliers beyond two deviations take the ends.
    float hueOf(float z) const;
};

// Reads the POLYLINE and LWPOLYLINE entities of a text DXF drawing, line by line as the file is
// read. Every look-ahead stops at the last line, so a truncated drawing reads what it holds. A point
// with a coordinate that is not finite as stored (NaN, infinite, beyond a float) is left out, and an
// extent that is not finite limits no LWPOLYLINE vertex. The drawing's bounds only ever become those
// of finite points: a file that gives none leaves them as they were.
class DxfReader
{
public:
    // Appends the file's entities to those already read, then bounds, colours and numbers the layers
    // of them all; prints the reading, the points left out and the bounds. A stop request, asked as
    // the lines are read, ends the reading with one line and leaves the drawing as it was; false then.
    static bool readDxfFile(const std::string& path, DxfDrawing& drawing,
                            const std::function<bool()>& stopRequested = {});

    // Until a header gives extents, the LWPOLYLINE vertices are kept inside the drawing's bounds.
    DxfReader(DxfLines& lines, DxfDrawing& drawing)
        : lines(lines), drawing(drawing), extentsMin(drawing.sceneBoundsMin), extentsMax(drawing.sceneBoundsMax)
    {
    }

    // Each takes the index of a line and returns the index to go on from; one past the file's end
    // when the file ends first.
    std::size_t readDxfPolylineEntity(std::size_t index);
    std::size_t readDxfLwPolylineEntity(std::size_t index);
    std::size_t findDxfLayerName(std::size_t index, std::string& layerName);
    std::size_t readDxfVertexSequence(std::size_t index, DxfDrawing::Points& points);
    std::size_t readDxfLwPolylineVertices(std::size_t index, DxfDrawing::Points& points);

private:
    std::size_t readHeader();
    void readEntities(std::size_t index);
    std::size_t findLine(std::size_t index, std::initializer_list<const char*> words);
    double valueAt(std::size_t index);
    std::int64_t countAt(std::size_t index);
    Vector pointAt(std::size_t marker);
    bool leftOutAsNonFinite(const Vector& point);
    bool insideExtents(const Vector& point) const;
    void addEntity(DxfDrawing::Points points, const std::string& layerName);
    void reportExtentsAndPoints(const std::string& path, bool fileRead) const;

    DxfLines& lines;
    DxfDrawing& drawing;
    Vector extentsMin;
    Vector extentsMax;
    bool foundExtentsMin = false;
    bool foundExtentsMax = false;
    std::size_t nonFinitePoints = 0;
    std::size_t keptPoints = 0;
};

} // namespace Kelm
