#pragma once

#include "lab/LargeArrayAllocator.h"
#include "lab/MeshSampleGrid.h"
#include "lab/MeshVertex.h"

#include <cstdint>
#include <vector>

// Welds the vertices of a mesh extracted from a sample grid, whose vertices lie on the grid's
// edges. The copies of one edge point that neighbouring cells made become one vertex by their
// edge, without a search; only vertices within reach of a grid point, where points of different
// edges may meet, are searched as VertexWeldGrid searches. The result is exactly the search's for
// every vertex, because the positions are checked to bear it out: each vertex on a grid edge, the
// copies of an edge point within epsilon of the first, every other vertex farther than epsilon.
class GridEdgeWeld
{
public:
    // On success, remap gives each vertex's new index and kept the old index of each new vertex,
    // as a search of a VertexWeldGrid over the given box would give them; false (and nothing
    // meaningful written) when the positions or epsilon do not allow the shortcut.
    static bool weld(const MeshVertex* vertices, int count, const MeshSampleGrid& grid, float epsilon,
                     const Kelm::Vector& center, const Kelm::Vector& halfExtents, LargeArray<std::uint32_t>& remap,
                     LargeArray<int>& kept);
};
