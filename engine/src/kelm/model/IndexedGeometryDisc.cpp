/*
 * Builds a flat ring mesh through initGeometry. Outer and inner vertices are interleaved, so each
 * slice adds one pair of vertices and two triangles. The normals all face +Z, and the texture
 * coordinates are derived from the positions.
 */
#include "model/IndexedGeometryDisc.h"

#include <cmath>

namespace Kelm
{

namespace
{

// The full turn in radians that the slices divide evenly.
constexpr float discTwoPi = 6.2831855f;

} // namespace

IndexedGeometryDisc* IndexedGeometryDisc::New(float innerRadius, float outerRadius, int slices, bool useNormals,
                                              bool useTexCoords)
{
    auto* disc = new IndexedGeometryDisc(innerRadius, outerRadius, slices, useNormals, useTexCoords);
    disc->initGeometry();
    return disc;
}

IndexedGeometryDisc::IndexedGeometryDisc(float inner, float outer, int sliceCount, bool normalsOn, bool texCoordsOn)
    : IndexedGeometry(texCoordsOn, normalsOn, false), innerRadius(inner), outerRadius(outer), slices(sliceCount)
{
}

IndexedGeometryDisc::~IndexedGeometryDisc() = default;

// Vertex 2i on the outer circle, 2i + 1 on the inner one.
void IndexedGeometryDisc::createVertices()
{
    numVertices = 2 * slices;
    vertices.assign(static_cast<std::size_t>(numVertices) * 3, 0.0f);
    for (int i = 0; i < slices; ++i)
    {
        const float a = discTwoPi / static_cast<float>(slices) * static_cast<float>(i);
        // Both vertices of a pair share angle a, so the pair lies on one ray from the centre.
        setVertex(static_cast<std::size_t>(2 * i), {std::cos(a) * outerRadius, std::sin(a) * outerRadius, 0});
        setVertex(static_cast<std::size_t>(2 * i + 1), {std::cos(a) * innerRadius, std::sin(a) * innerRadius, 0});
    }
}

void IndexedGeometryDisc::createIndices()
{
    std::vector<std::uint32_t> values;
    values.reserve(static_cast<std::size_t>(std::max(6 * slices, 0)));
    const auto s = static_cast<std::uint32_t>(slices);
    for (std::uint32_t i = 0; i < s; ++i)
    {
        const std::uint32_t next = (i + 1) % s;
        // The triangles are outer i, outer next, inner i and then inner i, inner next, outer next;
        // with slices 3 and i 2, next wraps to 0, giving 4, 0, 5, 5, 1, 0.
        values.insert(values.end(), {2 * i, 2 * next, 2 * i + 1, 2 * i + 1, 2 * next + 1, 2 * next});
    }
    setIndices(values, GL_UNSIGNED_SHORT);
}

void IndexedGeometryDisc::createNormals()
{
    normals.assign(vertices.size(), 0.0f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(numVertices); ++i)
        setNormal(i, {0, 0, 1});
}

// The plane mapped onto the unit square: the outer circle touches its edges.
void IndexedGeometryDisc::createTexCoords()
{
    // Filling with 0.5 first puts every vertex at the centre of the square when the outer radius
    // is 0, where the division below would divide by zero.
    texCoords.assign(static_cast<std::size_t>(numVertices) * 2, 0.5f);
    if (outerRadius == 0.0f)
        return;
    for (std::size_t i = 0; i < static_cast<std::size_t>(numVertices); ++i)
    {
        // With outer radius 2, the outer vertex at angle 0 (x = 2) maps to u = 1.
        texCoords[2 * i] = 0.5f + vertices[3 * i] / (2.0f * outerRadius);
        texCoords[2 * i + 1] = 0.5f + vertices[3 * i + 1] / (2.0f * outerRadius);
    }
}

// Opaque white.
void IndexedGeometryDisc::createColors() { colors.assign(static_cast<std::size_t>(numVertices) * 4, 255); }

} // namespace Kelm
