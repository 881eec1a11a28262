/*
 * Builds a four-vertex quad through initGeometry. The positions can be rebuilt later from new
 * sizes or a new size scale and re-sent through updateVertexPositions; the other arrays are set
 * only at creation.
 */
#include "model/IndexedGeometryQuad.h"

#include "gl/kelmColor4ub.h"

namespace Kelm
{

IndexedGeometryQuad* IndexedGeometryQuad::New(QuadOrientation orientation, float sizeX, float sizeY,
                                              const Vector& color, bool useTexCoords, bool useNormals, bool useColors)
{
    auto* quad = new IndexedGeometryQuad(orientation, sizeX, sizeY, color, useTexCoords, useNormals, useColors);
    quad->initGeometry();
    return quad;
}

IndexedGeometryQuad::IndexedGeometryQuad(QuadOrientation quadOrientation, float sizeX, float sizeY,
                                         const Vector& quadColor, bool texCoordsOn, bool normalsOn, bool colorsOn)
    : IndexedGeometry(texCoordsOn, normalsOn, colorsOn), orientation(quadOrientation), halfSizeX(sizeX * 0.5f),
      halfSizeY(sizeY * 0.5f), color(quadColor)
{
}

IndexedGeometryQuad::~IndexedGeometryQuad() = default;

void IndexedGeometryQuad::createVertices()
{
    // Sizes the array for the four corners before updateVertexPositions writes them; the upload in
    // that call does nothing yet, because no buffers exist.
    vertices.assign(12, 0.0f);
    numVertices = 4;
    updateVertexPositions();
}

void IndexedGeometryQuad::updateVertexPositions()
{
    const float gx = sizeScale.x * halfSizeX;
    const float gy = sizeScale.y * halfSizeY;
    // One row per orientation, with corners (-, -), (-, +), (+, +), (+, -) in the plane's two
    // axes; with sizeX 4 and scale 1, gx is 2.
    const Vector corners[3][4] = {
        {{-gx, -gy, 0}, {-gx, gy, 0}, {gx, gy, 0}, {gx, -gy, 0}},
        {{-gx, 0, -gy}, {-gx, 0, gy}, {gx, 0, gy}, {gx, 0, -gy}},
        {{0, -gx, -gy}, {0, -gx, gy}, {0, gx, gy}, {0, gx, -gy}},
    };
    // An orientation value past YZ leaves the positions as they were.
    if (orientation <= YZ)
        for (std::size_t i = 0; i < 4; ++i)
            setVertex(i, corners[orientation][i]);
    uploadVertices();
}

void IndexedGeometryQuad::setSize(float sizeX, float sizeY)
{
    halfSizeX = sizeX * 0.5f;
    halfSizeY = sizeY * 0.5f;
    updateVertexPositions();
}

// Triangles 2, 1, 0 and 0, 3, 2 share the diagonal from corner 0 to corner 2.
void IndexedGeometryQuad::createIndices() { setIndices({2, 1, 0, 0, 3, 2}, GL_UNSIGNED_SHORT); }

void IndexedGeometryQuad::createNormals()
{
    normals.assign(12, 0.0f);
    const Vector byOrientation[3] = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    if (orientation > YZ)
        return;
    for (std::size_t i = 0; i < 4; ++i)
        setNormal(i, byOrientation[orientation]);
}

void IndexedGeometryQuad::createTexCoords()
{
    const float bx = texCoordScale.x * 0.5f;
    const float by = texCoordScale.y * 0.5f;
    // The corners follow the vertex order around (0.5, 0.5); scale 1 spans 0 to 1, and scale 2
    // spans -0.5 to 1.5.
    texCoords = {0.5f - bx, 0.5f - by, 0.5f - bx, 0.5f + by, 0.5f + bx, 0.5f + by, 0.5f + bx, 0.5f - by};
}

void IndexedGeometryQuad::createColors()
{
    const kelmColor4ub bytes(color.x, color.y, color.z, 1.0f);
    colors.clear();
    for (int i = 0; i < 4; ++i)
        colors.insert(colors.end(), {bytes.r, bytes.g, bytes.b, 255});
}

} // namespace Kelm
