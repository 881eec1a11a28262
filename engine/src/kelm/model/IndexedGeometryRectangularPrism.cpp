/*
 * Builds a box through initGeometry from half the given lengths. Each face has four vertices of
 * its own, so it gets a flat normal and its own full texture square. Every array lists the faces
 * in the order +X, -X, +Y, -Y, +Z, -Z.
 */
#include "model/IndexedGeometryRectangularPrism.h"

#include <array>

namespace Kelm
{

IndexedGeometryRectangularPrism* IndexedGeometryRectangularPrism::New(const Vector& lengths, bool useNormals,
                                                                      bool useTexCoords)
{
    auto* prism = new IndexedGeometryRectangularPrism(lengths, useNormals, useTexCoords);
    prism->initGeometry();
    return prism;
}

IndexedGeometryRectangularPrism::IndexedGeometryRectangularPrism(const Vector& lengths, bool normalsOn,
                                                                 bool texCoordsOn)
    : IndexedGeometry(texCoordsOn, normalsOn, false), halfLengths(lengths * 0.5f)
{
}

IndexedGeometryRectangularPrism::~IndexedGeometryRectangularPrism() = default;

void IndexedGeometryRectangularPrism::createVertices()
{
    const float x = halfLengths.x;
    const float y = halfLengths.y;
    const float z = halfLengths.z;
    const std::array<Vector, 24> corners = {{
        {x, -y, -z}, {x, y, -z}, {x, -y, z}, {x, y, z},         // +X
        {-x, y, -z}, {-x, -y, -z}, {-x, y, z}, {-x, -y, z},     // -X
        {x, y, -z}, {-x, y, -z}, {x, y, z}, {-x, y, z},         // +Y
        {-x, -y, -z}, {x, -y, -z}, {-x, -y, z}, {x, -y, z},     // -Y
        {-x, y, z}, {-x, -y, z}, {x, y, z}, {x, -y, z},         // +Z
        {x, y, -z}, {x, -y, -z}, {-x, y, -z}, {-x, -y, -z},     // -Z
    }};
    // 24 corners times 3 floats, so setVertex has room for every write.
    vertices.assign(corners.size() * 3, 0.0f);
    numVertices = static_cast<int>(corners.size());
    for (std::size_t i = 0; i < corners.size(); ++i)
        setVertex(i, corners[i]);
}

// Each face: b, b + 1, b + 2 and b + 2, b + 1, b + 3, counter-clockwise seen from outside.
void IndexedGeometryRectangularPrism::createIndices()
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t b = 0; b < 24; b += 4)
        values.insert(values.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    // The largest index is 23, so bytes hold every index.
    setIndices(values, GL_UNSIGNED_BYTE);
}

void IndexedGeometryRectangularPrism::createNormals()
{
    const std::array<Vector, 6> faceNormals = {{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    normals.assign(24 * 3, 0.0f);
    for (std::size_t i = 0; i < 24; ++i)
        setNormal(i, faceNormals[i / 4]);
}

void IndexedGeometryRectangularPrism::createTexCoords()
{
    texCoords.clear();
    for (int face = 0; face < 6; ++face)
        texCoords.insert(texCoords.end(), {0, 0, 1, 0, 0, 1, 1, 1});
}

} // namespace Kelm
