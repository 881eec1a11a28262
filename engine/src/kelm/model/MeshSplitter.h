#pragma once

#include "core/KelmBimap.h"
#include "model/MeshSplitterFilter.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Kelm
{

class ModelDataShared;
class ModelMesh;
class ModelMeshDataShared;

// Cuts a mesh into smaller meshes by space: a filter sorts its primitives into bins, every non-empty
// bin becomes a mesh with new mesh data of its own, and the pieces are cut again down to a depth.
// Normals, tangents and extra attributes are not carried over: the render data makes them again.
class MeshSplitter
{
public:
    using Bins = std::vector<MeshSplitterFilter::Bin>;
    using IndexPair = std::pair<std::uint64_t, std::uint64_t>;

    // A bin's vertices numbered from 0 in the order they first appear.
    struct LocalNumbering
    {
        std::vector<std::uint64_t> sources;
        std::map<std::uint64_t, std::uint32_t> localOf;
    };

    // A mesh made by a split with the mesh data it owns; null data when the mesh shares another's.
    struct Piece
    {
        std::unique_ptr<ModelMeshDataShared> data;
        std::unique_ptr<ModelMesh> mesh;
    };

    MeshSplitter() = default;
    virtual ~MeshSplitter();
    MeshSplitter(const MeshSplitter&) = delete;
    MeshSplitter& operator=(const MeshSplitter&) = delete;

    // Replaces every mesh of the model data by its pieces one level down (points by the XY grid,
    // triangles by octants; a mesh of any other primitive is dropped), deleting the old meshes and
    // their mesh data, and keeps the data's split index map in step: original (mesh, vertex) on the
    // left, the vertex's place among the pieces on the right.
    virtual void splitModel(ModelDataShared& modelData, bool enabled);

    // The input is left as it was. Depth 0 (or less): one copy of the mesh, sharing its mesh data.
    // Depth d: the pieces made at level d, each holding mesh data of its own that the caller deletes
    // with it, even when the split gives a single piece; the pieces made on the way are deleted here.
    virtual std::vector<ModelMesh*> splitModelMesh(const ModelMesh& mesh, MeshSplitterFilter& filter, int depth);

    // One piece per non-empty bin, in bin order, with a copy of the mesh's current skin and the mesh's
    // parent model; the numbers of the empty bins go to emptyBins when given.
    std::vector<Piece> buildSubMeshes(const ModelMesh& mesh, const Bins& bins, const std::vector<LocalNumbering>& numberings,
                                      std::vector<std::size_t>* emptyBins = nullptr) const;

    static std::vector<LocalNumbering> numberLocally(const Bins& bins);

private:
    std::vector<Piece> splitIntoPieces(const ModelMesh& mesh, MeshSplitterFilter& filter, int depth) const;
};

} // namespace Kelm
