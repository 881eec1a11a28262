#pragma once

// A small builder of vertex octrees for tests; the engine itself attaches none.

#include "math/KelmGeometryTriangleIndexed.h"
#include "math/VectorT.h"
#include "model/ModelOctreeOfVertices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace Kelm::test
{

namespace octree_detail
{

inline std::unique_ptr<ModelOctreeOfVertices> buildNode(const std::vector<KelmGeometryTriangleIndexed>& triangles,
                                                        float margin, std::size_t maxPerLeaf, int levelsLeft)
{
    const float largest = std::numeric_limits<float>::max();
    Vector lo(largest, largest, largest);
    Vector hi(-largest, -largest, -largest);
    for (const auto& t : triangles)
        for (unsigned k = 0; k < 3; ++k)
            for (std::size_t axis = 0; axis < 3; ++axis)
            {
                lo[axis] = std::min(lo[axis], t.corner(k)[axis]);
                hi[axis] = std::max(hi[axis], t.corner(k)[axis]);
            }
    if (triangles.empty())
        lo = hi = Vector();
    const Vector center = (lo + hi) / 2.0f;
    auto node = std::make_unique<ModelOctreeOfVertices>(center, hi - lo + Vector(2, 2, 2) * margin);

    std::array<std::vector<KelmGeometryTriangleIndexed>, 8> octants;
    for (const auto& t : triangles)
    {
        const Vector centroid = (t.corner(0) + t.corner(1) + t.corner(2)) / 3.0f;
        const int octant = (centroid.x > center.x ? 1 : 0) | (centroid.y > center.y ? 2 : 0) | (centroid.z > center.z ? 4 : 0);
        octants[octant].push_back(t);
    }
    const bool unsplittable = std::any_of(octants.begin(), octants.end(),
                                          [&](const auto& o) { return o.size() == triangles.size(); });
    if (triangles.size() <= maxPerLeaf || levelsLeft == 0 || unsplittable)
    {
        for (const auto& t : triangles)
            node->addTriangle(t);
        return node;
    }
    for (const auto& octant : octants)
        if (!octant.empty())
            node->addChild(buildNode(octant, margin, maxPerLeaf, levelsLeft - 1));
    return node;
}

} // namespace octree_detail

// Every whole triangle of the index list once, in leaves of at most maxPerLeaf triangles unless
// maxLevels runs out: a node's box is the bounds of its triangles grown by a margin on every side,
// and its triangles go to the children by the octant of their centroids. The margin is the same for
// every node, so a child's box lies inside its parent's; siblings' boxes may overlap. The tree
// refers to the vertex list, which must outlive it.
inline std::unique_ptr<ModelOctreeOfVertices> buildVertexOctree(const std::vector<Vector>& vertices,
                                                                const std::vector<std::uint32_t>& indices,
                                                                std::size_t maxPerLeaf = 4, int maxLevels = 8)
{
    std::vector<KelmGeometryTriangleIndexed> triangles;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        triangles.emplace_back(indices[t], indices[t + 1], indices[t + 2], &vertices);
    float extent = 0;
    for (const Vector& v : vertices)
        extent = std::max({extent, std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    return octree_detail::buildNode(triangles, 1e-3f * extent + 1e-6f, maxPerLeaf, maxLevels);
}

} // namespace Kelm::test
