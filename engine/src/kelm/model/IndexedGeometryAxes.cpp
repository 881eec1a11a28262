/*
 * Builds a coloured axis triad as six line vertices, and initGeometry fills it through the
 * overrides below once New has constructed it.
 */
#include "model/IndexedGeometryAxes.h"

#include <array>

namespace Kelm
{

IndexedGeometryAxes* IndexedGeometryAxes::New(const Vector& lengths)
{
    auto* axes = new IndexedGeometryAxes(lengths);
    axes->initGeometry();
    return axes;
}

IndexedGeometryAxes* IndexedGeometryAxes::New(float length) { return New(Vector(length, length, length)); }

IndexedGeometryAxes::IndexedGeometryAxes(const Vector& axisLengths)
    : IndexedGeometry(false, false, true), lengths(axisLengths)
{
    primitiveMode = GL_LINES;
}

IndexedGeometryAxes::~IndexedGeometryAxes() = default;

// The three tips, then three copies of the origin.
void IndexedGeometryAxes::createVertices()
{
    vertices = {lengths.x, 0, 0, 0, lengths.y, 0, 0, 0, lengths.z, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    numVertices = 6;
}

// Pairs each origin copy with one tip (3 with 0, 4 with 1, 5 with 2), and copy k + 3 carries tip
// k's colour, so each line is one solid colour.
void IndexedGeometryAxes::createIndices() { setIndices({3, 0, 4, 1, 5, 2}, GL_UNSIGNED_SHORT); }

void IndexedGeometryAxes::createColors()
{
    colors = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
}

} // namespace Kelm
