/*
 * Builds a sphere as one GL_TRIANGLE_STRIP. createVertices lays out stacks + 1 rows of slices + 1
 * vertices, and createIndices walks those rows one band at a time. createNormals derives each
 * normal from the positions already stored in vertices. Both createNormals and createTexCoords
 * size their arrays from numVertices, so they rely on createVertices having run first. New
 * constructs the object and then calls initGeometry, and the caller owns the result.
 */
#include "model/IndexedGeometrySphereTriStrip.h"

#include <cmath>

namespace Kelm
{

IndexedGeometrySphereTriStrip* IndexedGeometrySphereTriStrip::New(float radius, int slices, int stacks,
                                                                  bool useNormals, bool useTexCoords)
{
    auto* sphere = new IndexedGeometrySphereTriStrip(radius, slices, stacks, useNormals, useTexCoords);
    sphere->initGeometry();
    return sphere;
}

// The base constructor takes texture coordinates before normals, the reverse of this parameter
// order, and its false leaves colours off.
IndexedGeometrySphereTriStrip::IndexedGeometrySphereTriStrip(float r, int sliceCount, int stackCount, bool normalsOn,
                                                             bool texCoordsOn)
    : IndexedGeometry(texCoordsOn, normalsOn, false), radius(r), slices(sliceCount), stacks(stackCount)
{
    primitiveMode = GL_TRIANGLE_STRIP;
}

IndexedGeometrySphereTriStrip::~IndexedGeometrySphereTriStrip() = default;

// Row 0 is the pole at +R on z, row `stacks` the pole at -R; rows between run down in latitude.
void IndexedGeometrySphereTriStrip::createVertices()
{
    // pi / 180, which turns the degree angles below into radians.
    constexpr float degreesToRadians = 0.017453292f;
    const int columns = slices + 1;
    // One extra column closes the seam: 30 by 30 gives 31 x 31 = 961.
    numVertices = (stacks + 1) * columns;
    vertices.assign(static_cast<std::size_t>(numVertices) * 3, 0.0f);
    for (int j = 0; j < columns; ++j)
    {
        // Every column of a pole row holds the same point, so each band has a full row to zigzag
        // against.
        setVertex(static_cast<std::size_t>(j), {0, 0, radius});
        setVertex(static_cast<std::size_t>(stacks * columns + j), {0, 0, -radius});
    }
    for (int i = 1; i < stacks; ++i)
        for (int j = 0; j < columns; ++j)
        {
            // Each row sits 180/stacks degrees further down. With 30 stacks, row 1 is at 84
            // degrees and row 29 at -84.
            const float latitude = (90.0f - static_cast<float>(i) * (180.0f / static_cast<float>(stacks))) *
                                   degreesToRadians;
            // Column slices gives 360 degrees, the same place as column 0, but it keeps its own
            // texture coordinate.
            const float longitude = static_cast<float>(j) * (360.0f / static_cast<float>(slices)) * degreesToRadians;
            // Negating both x and y turns longitude 0 toward -x.
            const Vector p(-radius * std::cos(latitude) * std::cos(longitude),
                           -radius * std::cos(latitude) * std::sin(longitude), radius * std::sin(latitude));
            setVertex(static_cast<std::size_t>(i * columns + j), p);
        }
}

// Each band zigzags between its two rows; two repeated indices join one band to the next.
void IndexedGeometrySphereTriStrip::createIndices()
{
    const auto columns = static_cast<std::uint32_t>(slices + 1);
    std::vector<std::uint32_t> values;
    // Each of the stacks bands adds 2(slices + 1) indices, and every band after the first adds two
    // joining ones: 2 x 30 x 32 - 2 = 1918 for 30 by 30.
    values.reserve(static_cast<std::size_t>(std::max(2 * stacks * (slices + 2) - 2, 0)));
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(stacks); ++i)
    {
        if (i > 0)
        {
            // Repeating the previous band's last index and then this band's first makes triangles
            // of zero area. These draw nothing but carry the strip on to the next band.
            values.push_back(values.back());
            values.push_back(i * columns);
        }
        for (std::uint32_t j = 0; j < columns; ++j)
        {
            // Upper row and lower row alternate, so each pair of neighbouring columns forms two
            // triangles.
            values.push_back(i * columns + j);
            values.push_back((i + 1) * columns + j);
        }
    }
    setIndices(values, GL_UNSIGNED_INT);
}

void IndexedGeometrySphereTriStrip::createNormals()
{
    // Sized like vertices, three floats per vertex.
    normals.assign(vertices.size(), 0.0f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(numVertices); ++i)
        setNormal(i, Vector(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]).getNormalized());
}

void IndexedGeometrySphereTriStrip::createTexCoords()
{
    const int columns = slices + 1;
    texCoords.assign(static_cast<std::size_t>(numVertices) * 2, 0.0f);
    for (int i = 0; i <= stacks; ++i)
        for (int j = 0; j < columns; ++j)
        {
            const auto at = static_cast<std::size_t>(i * columns + j);
            // u runs from 0 to 1 across the columns, with column slices taking u = 1 at the seam.
            // v is 1 on the +z pole row and 0 on the -z pole row.
            texCoords[2 * at] = static_cast<float>(j) / static_cast<float>(slices);
            texCoords[2 * at + 1] = 1.0f - static_cast<float>(i) / static_cast<float>(stacks);
        }
}

} // namespace Kelm
