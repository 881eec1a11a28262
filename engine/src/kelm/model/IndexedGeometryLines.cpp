/*
 * Builds a line mesh from a point list. New stores the points, makes one index per point and sets
 * the colours, then builds fresh GL objects. It never calls initGeometry, because createVertices
 * and createIndices do nothing here.
 */
#include "model/IndexedGeometryLines.h"

#include <fmt/core.h>

#include <numeric>

namespace Kelm
{

IndexedGeometryLines* IndexedGeometryLines::New(const std::vector<Vector>& points,
                                                const std::vector<kelmColor4ub>* colorList)
{
    auto* lines = new IndexedGeometryLines();
    lines->setLinesAndColors(points, colorList);
    return lines;
}

IndexedGeometryLines::IndexedGeometryLines() : IndexedGeometry(false, false, true) { primitiveMode = GL_LINES; }

IndexedGeometryLines::~IndexedGeometryLines() = default;

GLenum IndexedGeometryLines::indexTypeForPointCount(std::uint64_t count)
{
    // The count bounds the largest index, which is count - 1: 254 points keep bytes, and 255
    // points move to shorts.
    if (count < 255)
        return GL_UNSIGNED_BYTE;
    if (count < 65535)
        return GL_UNSIGNED_SHORT;
    return GL_UNSIGNED_INT;
}

void IndexedGeometryLines::render()
{
    glLineWidth(lineWidth);
    IndexedGeometry::render();
    glLineWidth(1.0f);
}

void IndexedGeometryLines::setLinesAndColors(const std::vector<Vector>& points,
                                             const std::vector<kelmColor4ub>* colorList)
{
    setLines(points);
    // Colours come after the points because setColors sizes its array from numVertices, which
    // setLines sets.
    createLineIndices(points);
    if (useColors)
        setColors(colorList);
    // The old objects are released first so that the new arrays, whose counts may differ, are
    // uploaded afresh.
    releaseGLObjects();
    createVAO();
}

void IndexedGeometryLines::setLines(const std::vector<Vector>& points)
{
    vertices.assign(points.size() * 3, 0.0f);
    numVertices = static_cast<int>(points.size());
    updateLines(points);
    // Skips the self-assignment when the caller passes the stored list itself.
    if (&points != &compositeVertexList)
        compositeVertexList = points;
}

void IndexedGeometryLines::updateLines(const std::vector<Vector>& points)
{
    for (std::size_t i = 0; i < points.size() && 3 * i + 2 < vertices.size(); ++i)
        setVertex(i, points[i]);
}

void IndexedGeometryLines::createLineIndices(const std::vector<Vector>& points)
{
    indices.clear();
    numIndices = 0;
    if (points.size() > maxPoints)
    {
        fmt::print("Too many indices in mesh to fit in GL_UNSIGNED_INT, this behavior is unsupported.\n");
        // Too many points leave the mesh with zero indices.
        return;
    }
    std::vector<std::uint32_t> values(points.size());
    // The indices run 0, 1, 2 and so on, so GL_LINES joins points 0 and 1, then 2 and 3, and so
    // on.
    std::iota(values.begin(), values.end(), 0U);
    setIndices(values, indexTypeForPointCount(points.size()));
}

void IndexedGeometryLines::setColors(const std::vector<kelmColor4ub>* colorList)
{
    colors.clear();
    if (colorList == nullptr)
    {
        // Turning colours off here carries over to later calls, because setLinesAndColors calls
        // setColors only while useColors is true.
        useColors = false;
        return;
    }
    colors.reserve(colorList->size() * 4);
    for (const kelmColor4ub& c : *colorList)
        colors.insert(colors.end(), {c.r, c.g, c.b, c.a});
    // Exactly one colour per point is uploaded: a short list is padded with white, a long one cut.
    colors.resize(static_cast<std::size_t>(numVertices) * 4, 255);
}

} // namespace Kelm
