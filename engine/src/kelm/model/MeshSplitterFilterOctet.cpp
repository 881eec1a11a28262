/*
 * Sorts triangles into eight bins around the middle of the vertices' box, which is kept in center.
 * Indices are read three at a time, and each triangle's three indices go unchanged into the bin of
 * every octant that holds one of its corners.
 */
#include "model/MeshSplitterFilterOctet.h"

#include "model/BoundingBox.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <array>

namespace Kelm
{

namespace
{

// Bit 4 of the octant number means the high side in x, bit 2 in y and bit 1 in z; a point exactly
// at the centre fails only case 0.
bool inOctant(int octant, const Vector& p, const Vector& c)
{
    switch (octant)
    {
    case 0: return p.x <= c.x && p.y < c.y && p.z < c.z;
    case 1: return p.x <= c.x && p.y <= c.y && p.z >= c.z;
    case 2: return p.x <= c.x && p.y >= c.y && p.z <= c.z;
    case 3: return p.x <= c.x && p.y >= c.y && p.z >= c.z;
    case 4: return p.x >= c.x && p.y <= c.y && p.z <= c.z;
    case 5: return p.x >= c.x && p.y <= c.y && p.z >= c.z;
    case 6: return p.x >= c.x && p.y >= c.y && p.z <= c.z;
    default: return p.x >= c.x && p.y >= c.y && p.z >= c.z;
    }
}

Vector middleOf(const std::vector<Vector>& vertices)
{
    // A box middle over every vertex, used or not, rather than an average.
    BoundingBox bounds;
    for (const Vector& v : vertices)
        bounds.expandToInclude(v);
    return (bounds.getMin() + bounds.getMax()) * 0.5f;
}

} // namespace

MeshSplitterFilterOctet::~MeshSplitterFilterOctet() = default;

std::vector<MeshSplitterFilter::Bin> MeshSplitterFilterOctet::partition(const ModelMesh& mesh)
{
    const ModelMeshRenderDataGenerator& g = *mesh.getMeshDataShared()->getGenerator();
    std::vector<Bin> bins(8);
    center = middleOf(g.vertices);
    for (std::size_t first = 0; first < g.indices.size(); first += 3)
    {
        const std::array<std::uint32_t, 3> triangle = {g.indices.at(first), g.indices.at(first + 1),
                                                       g.indices.at(first + 2)};
        // Reset per triangle so that two corners in the same octant add the triangle there only
        // once; bins keep the input triangle order.
        std::array<bool, 8> taken{};
        for (const std::uint32_t corner : triangle)
            for (int octant = 0; octant < 8; ++octant)
                if (!taken[octant] && inOctant(octant, g.vertices.at(corner), center))
                {
                    bins[octant].insert(bins[octant].end(), triangle.begin(), triangle.end());
                    taken[octant] = true;
                }
    }
    return bins;
}

} // namespace Kelm
