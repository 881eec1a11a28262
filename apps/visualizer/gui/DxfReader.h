#pragma once

#include "math/VectorT.h"

#include <cstdint>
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

// Reads the POLYLINE and LWPOLYLINE entities of a text DXF drawing. Every look-ahead stops at the
// last line, so a truncated drawing reads what it holds.
class DxfReader
{
public:
    using Lines = std::vector<std::string>;

    // Appends the file's entities to those already read, then bounds, colours and numbers the layers
    // of them all; prints the reading and the bounds.
    static void readDxfFile(const std::string& path, DxfDrawing& drawing);

    static std::size_t readDxfPolylineEntity(Lines& lines, std::size_t index, DxfDrawing& drawing);
    static std::size_t readDxfLwPolylineEntity(Lines& lines, std::size_t index, DxfDrawing& drawing);
    static std::size_t findDxfLayerName(const Lines& lines, std::size_t index, std::string& layerName);
    static std::size_t readDxfVertexSequence(Lines& lines, std::size_t index, DxfDrawing::Points& points);
    static std::size_t readDxfLwPolylineVertices(Lines& lines, std::size_t index, const DxfDrawing& drawing,
                                                  DxfDrawing::Points& points);
};

} // namespace Kelm
