/*
 * Builds a tube mesh. New constructs it and calls initGeometry, which fills positions and indices,
 * plus normals and texture coordinates when they are turned on, through the overrides below.
 * Vertex i * slices + j is slice j of ring i, and every array uses that numbering.
 */
#include "model/IndexedGeometryCylinder.h"

#include <cmath>
#include <numbers>

namespace Kelm
{

IndexedGeometryCylinder* IndexedGeometryCylinder::New(float radiusTop, float radiusBase, float height, int slices,
                                                      int stacks, bool useNormals, bool useTexCoords)
{
    auto* cylinder = new IndexedGeometryCylinder(radiusTop, radiusBase, height, slices, stacks, useNormals,
                                                 useTexCoords);
    cylinder->initGeometry();
    return cylinder;
}

IndexedGeometryCylinder::IndexedGeometryCylinder(float top, float base, float h, int sliceCount, int stackCount,
                                                 bool normalsOn, bool texCoordsOn)
    : IndexedGeometry(texCoordsOn, normalsOn, false), radiusTop(top), radiusBase(base), height(h), slices(sliceCount),
      stacks(stackCount)
{
}

IndexedGeometryCylinder::~IndexedGeometryCylinder() = default;

void IndexedGeometryCylinder::createVertices()
{
    // No seam vertex is repeated: ring i has exactly slices vertices, and the indices wrap the
    // last slice back to slice 0.
    numVertices = (stacks + 1) * slices;
    vertices.assign(static_cast<std::size_t>(numVertices) * 3, 0.0f);
    for (int i = 0; i <= stacks; ++i)
    {
        // Ring 0 has the base radius and ring stacks has the top one, with the radius linear
        // between them; with stacks 2 and height 4, z runs -2, 0, 2.
        const float ringRadius = (radiusTop - radiusBase) / static_cast<float>(stacks) * static_cast<float>(i) +
                                 radiusBase;
        const float z = height / static_cast<float>(stacks) * static_cast<float>(i) - height * 0.5f;
        for (int j = 0; j < slices; ++j)
        {
            const float a =
                2.0f * std::numbers::pi_v<float> / static_cast<float>(slices) * static_cast<float>(j);
            setVertex(static_cast<std::size_t>(i * slices + j), {std::cos(a) * ringRadius, std::sin(a) * ringRadius, z});
        }
    }
}

void IndexedGeometryCylinder::createIndices()
{
    std::vector<std::uint32_t> values;
    // The clamp stops a negative product from turning into a huge reservation.
    values.reserve(static_cast<std::size_t>(std::max(6 * slices * stacks, 0)));
    const auto s = static_cast<std::uint32_t>(slices);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(stacks); ++i)
        for (std::uint32_t j = 0; j < s; ++j)
        {
            const std::uint32_t next = (j + 1) % s;
            // Two triangles per quad between ring i and ring i + 1; with slices 4, i 0 and j 3,
            // next wraps to 0 and the indices are 3, 7, 0, 0, 7, 4.
            values.insert(values.end(), {i * s + j, (i + 1) * s + j, i * s + next, i * s + next, (i + 1) * s + j,
                                         (i + 1) * s + next});
        }
    setIndices(values, GL_UNSIGNED_INT);
}

// Straight out from the axis, without the slope of unequal radii.
void IndexedGeometryCylinder::createNormals()
{
    normals.assign(vertices.size(), 0.0f);
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j < slices; ++j)
        {
            const float a =
                2.0f * std::numbers::pi_v<float> / static_cast<float>(slices) * static_cast<float>(j);
            // Uses the same angle as the vertex, so each normal points along its position's
            // direction from the axis, with z left at 0.
            setNormal(static_cast<std::size_t>(i * slices + j), {std::cos(a), std::sin(a), 0});
        }
}

// Around the tube in u, from the base to the top in v.
void IndexedGeometryCylinder::createTexCoords()
{
    texCoords.assign(static_cast<std::size_t>(numVertices) * 2, 0.0f);
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j < slices; ++j)
        {
            const auto at = static_cast<std::size_t>(i * slices + j);
            // With slices 4, u takes 0, 0.25, 0.5 and 0.75; with stacks 2, v takes 0, 0.5 and 1.
            texCoords[2 * at] = static_cast<float>(j) / static_cast<float>(slices);
            texCoords[2 * at + 1] = static_cast<float>(i) / static_cast<float>(stacks);
        }
}

} // namespace Kelm
