/*
 * Builds a UV sphere as an indexed triangle list. New constructs the object and then calls
 * initGeometry, and the create overrides fill the base class's vertex, index, normal and texture
 * coordinate arrays. All of them number vertex r, s as r * sectors + s. Positions and normals come
 * from the same unitPoint direction. createVertices is the only one that sets numVertices, and
 * createIndices, createNormals and createTexCoords all read it, so it has to run before them.
 */
#include "model/IndexedGeometrySphere.h"

#include <cmath>
#include <numbers>

namespace Kelm
{

namespace
{

constexpr float pi = 3.1415927f;
constexpr float halfPi = 1.5707964f;

} // namespace

// Construction and initGeometry are split so that initGeometry runs on a fully built sphere. The
// caller owns the returned object, as the tests show by holding it in unique_ptr.
IndexedGeometrySphere* IndexedGeometrySphere::New(float radius, int rings, int sectors, bool useNormals,
                                                  bool useTexCoords)
{
    auto* sphere = new IndexedGeometrySphere(radius, rings, sectors, useNormals, useTexCoords);
    sphere->initGeometry();
    return sphere;
}

// The base constructor takes texture coordinates before normals, the reverse of this parameter
// order, and its false leaves vertex colours off.
IndexedGeometrySphere::IndexedGeometrySphere(float r, int ringCount, int sectorCount, bool normalsOn, bool texCoordsOn)
    : IndexedGeometry(texCoordsOn, normalsOn, false), radius(r), rings(ringCount), sectors(sectorCount)
{
    // Three indices per triangle, matching the six per quad that createIndices writes.
    primitiveMode = GL_TRIANGLES;
}

IndexedGeometrySphere::~IndexedGeometrySphere() = default;

namespace
{

// The unit direction of ring r, sector s: ring 0 the pole at -y, the last sector repeating the first.
Vector unitPoint(int r, int s, int rings, int sectors)
{
    // Needs rings and sectors of at least 2 for a finite step. With rings = 10 the step is 1/9, so
    // ring 4 has theta = 4pi/9.
    const float ringStep = 1.0f / static_cast<float>(static_cast<unsigned>(rings - 1));
    const float sectorStep = 1.0f / static_cast<float>(static_cast<unsigned>(sectors - 1));
    const float theta = static_cast<float>(r) * pi * ringStep;
    // sin(theta - pi/2) equals -cos(theta): -1 at ring 0 and +1 at the last ring. rho = sin(theta)
    // is 0 at both, so every sector of a pole ring lands on the same point.
    const float y = std::sin(theta - halfPi);
    const float rho = std::sin(theta);
    // s = sectors - 1 gives phi = 2pi, the same direction as s = 0.
    const float phi = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) * sectorStep;
    return {std::cos(phi) * rho, y, std::sin(phi) * rho};
}

} // namespace

void IndexedGeometrySphere::createVertices()
{
    // Vertices are not shared across the seam or at the poles: 10 rings of 10 sectors give 100, as
    // the tests expect.
    numVertices = rings * sectors;
    vertices.assign(static_cast<std::size_t>(numVertices) * 3, 0.0f);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sectors; ++s)
            setVertex(static_cast<std::size_t>(r * sectors + s), unitPoint(r, s, rings, sectors) * radius);
}

// Quads between ring r and r + 1; the very last one would reach past the vertices and is left out.
void IndexedGeometrySphere::createIndices()
{
    // rings - 1 bands of sectors quads, less the omitted one: 6 x 10 x 9 - 6 = 534 for 10 by 10. A
    // negative count clamps to an empty list.
    const int count = 6 * sectors * (rings - 1) - 6;
    std::vector<std::uint32_t> values(static_cast<std::size_t>(std::max(count, 0)), 0);
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < sectors; ++s)
        {
            // b lies on the upper ring and c on the lower. For s = sectors - 1, the + 1 steps onto
            // the first vertex of the next ring.
            const auto b = static_cast<std::uint32_t>((r + 1) * sectors + s);
            const auto c = static_cast<std::uint32_t>(r * sectors + s);
            // Only r = rings - 2 with s = sectors - 1 gets here, where b + 1 equals numVertices.
            if (b + 1 >= static_cast<std::uint32_t>(numVertices))
                break;
            // Each quad's slot is 6 times its lower vertex c, so the slots fill the list without
            // gaps up to count.
            const std::size_t at = 6 * static_cast<std::size_t>(c);
            const std::uint32_t quad[6] = {b, b + 1, c + 1, b, c + 1, c};
            std::copy(quad, quad + 6, values.begin() + static_cast<std::ptrdiff_t>(at));
        }
    // Written as 32-bit indices whatever the vertex count.
    setIndices(values, GL_UNSIGNED_INT);
}

void IndexedGeometrySphere::createNormals()
{
    // Same traversal and vertex numbering as createVertices.
    normals.assign(static_cast<std::size_t>(numVertices) * 3, 0.0f);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sectors; ++s)
            setNormal(static_cast<std::size_t>(r * sectors + s), unitPoint(r, s, rings, sectors));
}

// u runs from 0 to -1 around the sphere: a repeating wrap is assumed.
void IndexedGeometrySphere::createTexCoords()
{
    // Same steps as unitPoint: v runs from 0 at ring 0 to 1 at the last ring. With 10 sectors,
    // sector 3 gets u = -3/9.
    const float ringStep = 1.0f / static_cast<float>(static_cast<unsigned>(rings - 1));
    const float sectorStep = 1.0f / static_cast<float>(static_cast<unsigned>(sectors - 1));
    texCoords.assign(static_cast<std::size_t>(numVertices) * 2, 0.0f);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < sectors; ++s)
        {
            const auto i = static_cast<std::size_t>(r * sectors + s);
            texCoords[2 * i] = static_cast<float>(s) * -1.0f * sectorStep;
            texCoords[2 * i + 1] = static_cast<float>(r) * ringStep;
        }
}

} // namespace Kelm
