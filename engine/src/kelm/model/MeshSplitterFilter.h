#pragma once

#include <cstdint>
#include <vector>

namespace Kelm
{

class ModelMesh;

// Decides which primitives of a mesh go into which piece ("bin") when the mesh splitter cuts it up.
class MeshSplitterFilter
{
public:
    // Indices into the mesh's vertex list, in the order that forms the bin's primitives.
    using Bin = std::vector<std::uint64_t>;

    MeshSplitterFilter() = default;
    virtual ~MeshSplitterFilter();
    MeshSplitterFilter(const MeshSplitterFilter&) = default;
    MeshSplitterFilter& operator=(const MeshSplitterFilter&) = default;

    virtual std::vector<Bin> partition(const ModelMesh& mesh) = 0;
};

} // namespace Kelm
