#include "model/MeshSplitter.h"

#include "model/MeshSplitterFilterGridXYPoints.h"
#include "model/MeshSplitterFilterOctet.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <fmt/core.h>

#include <GL/glew.h>

namespace Kelm
{

namespace
{

using SplitMap = KelmBimap<MeshSplitter::IndexPair, MeshSplitter::IndexPair>;

std::unique_ptr<MeshSplitterFilter> filterFor(GLenum primType)
{
    if (primType == GL_POINTS)
        return std::make_unique<MeshSplitterFilterGridXYPoints>();
    if (primType == GL_TRIANGLES)
        return std::make_unique<MeshSplitterFilterOctet>();
    return nullptr;
}

// The vertex `from` (mesh, index before the split) now stands at `to` (piece, local index). A vertex
// that came from an earlier split moves its original's entry along, so a vertex copied into several
// pieces ends up at the last; a new one is entered on both sides, and a copy of it into a later piece
// is refused. `before` is the map as it stood before this split; `map` starts with its left side.
void recordSplit(SplitMap& map, const SplitMap& before, const MeshSplitter::IndexPair& from,
                 const MeshSplitter::IndexPair& to)
{
    if (const auto earlier = before.rightToLeft.find(from); earlier != before.rightToLeft.end())
    {
        const MeshSplitter::IndexPair& original = earlier->second;
        const auto left = map.leftToRight.find(original);
        if (left == map.leftToRight.end())
        {
            fmt::print("Failed to updateAtLeftKey:\n   Left map does not contain key ' '\n");
            return;
        }
        if (const auto placed = map.rightToLeft.find(left->second);
            placed != map.rightToLeft.end() && placed->second == original)
            map.rightToLeft.erase(placed);
        map.rightToLeft.insert_or_assign(to, original);
        left->second = to;
        return;
    }
    const bool leftIsNew = map.leftToRight.emplace(from, to).second;
    const bool rightIsNew = map.rightToLeft.emplace(to, from).second;
    if (leftIsNew && rightIsNew)
        return;
    fmt::print("Failed to insert into bimap...\n{:s}{:s}", leftIsNew ? "" : "   Left key already exists...\n",
               rightIsNew ? "" : "   Right key already exists...\n");
    if (leftIsNew)
        map.leftToRight.erase(from);
    if (rightIsNew)
        map.rightToLeft.erase(to);
}

} // namespace

MeshSplitter::~MeshSplitter() = default;

std::vector<MeshSplitter::LocalNumbering> MeshSplitter::numberLocally(const Bins& bins)
{
    std::vector<LocalNumbering> numberings(bins.size());
    for (std::size_t b = 0; b < bins.size(); ++b)
        for (const std::uint64_t index : bins[b])
            if (numberings[b].localOf.emplace(index, static_cast<std::uint32_t>(numberings[b].sources.size())).second)
                numberings[b].sources.push_back(index);
    return numberings;
}

std::vector<MeshSplitter::Piece> MeshSplitter::buildSubMeshes(const ModelMesh& mesh, const Bins& bins,
                                                              const std::vector<LocalNumbering>& numberings,
                                                              std::vector<std::size_t>* emptyBins) const
{
    const ModelMeshRenderDataGenerator& source = *mesh.getMeshDataShared()->getGenerator();
    const ModelMeshSkin& skin = mesh.getSkin();
    std::vector<Piece> pieces;
    for (std::size_t b = 0; b < bins.size(); ++b)
    {
        const LocalNumbering& numbering = numberings.at(b);
        if (numbering.sources.empty())
        {
            if (emptyBins != nullptr)
                emptyBins->push_back(b);
            continue;
        }
        auto generator = std::make_unique<ModelMeshRenderDataGenerator>();
        generator->glPrimType = source.glPrimType;
        for (const std::uint64_t index : bins[b])
            generator->indices.push_back(numbering.localOf.at(index));
        for (const std::uint64_t index : numbering.sources)
        {
            generator->vertices.push_back(source.vertices.at(index));
            if (index < source.colors.size())
                generator->colors.push_back(source.colors[index]);
        }
        for (const auto& set : source.texCoordSets)
        {
            ModelMeshRenderDataGenerator::TexCoordSet copy;
            copy.dimensionality = set.dimensionality;
            if (!set.coords.empty())
                for (const std::uint64_t index : numbering.sources)
                    copy.coords.push_back({set.coords.at(index)[0], set.coords.at(index)[1], 0, 0});
            generator->texCoordSets.push_back(std::move(copy));
        }
        Piece piece;
        piece.data = std::make_unique<ModelMeshDataShared>(generator.release());
        piece.mesh = std::make_unique<ModelMesh>(ModelMeshSkin(skin), piece.data.get());
        piece.mesh->setParentModel(mesh.getParentModel());
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

std::vector<MeshSplitter::Piece> MeshSplitter::splitIntoPieces(const ModelMesh& mesh, MeshSplitterFilter& filter,
                                                               int depth) const
{
    const Bins bins = filter.partition(mesh);
    std::vector<Piece> pieces = buildSubMeshes(mesh, bins, numberLocally(bins));
    if (depth == 1)
    {
        // The last level hands out copies, which take their piece's mesh data along.
        for (Piece& piece : pieces)
            piece.mesh = std::make_unique<ModelMesh>(*piece.mesh);
        return pieces;
    }
    std::vector<Piece> deeper;
    for (const Piece& piece : pieces)
        for (Piece& below : splitIntoPieces(*piece.mesh, filter, depth - 1))
            deeper.push_back(std::move(below));
    return deeper;
}

std::vector<ModelMesh*> MeshSplitter::splitModelMesh(const ModelMesh& mesh, MeshSplitterFilter& filter, int depth)
{
    if (depth <= 0)
        return {new ModelMesh(mesh)};
    std::vector<ModelMesh*> result;
    for (Piece& piece : splitIntoPieces(mesh, filter, depth))
    {
        // From here the mesh data goes with its mesh to the caller.
        (void)piece.data.release();
        result.push_back(piece.mesh.release());
    }
    return result;
}

void MeshSplitter::splitModel(ModelDataShared& modelData, bool enabled)
{
    if (!enabled)
        return;
    SplitMap& map = modelData.getSplitIndexBimap();
    // Every place on the right names a mesh that this split replaces: the new right side starts
    // empty, and earlier places are looked up in the map as it was, never among the new ones.
    const SplitMap before = map;
    map.rightToLeft.clear();
    std::vector<ModelMesh*>& meshes = modelData.getMeshes();
    std::vector<Piece> collected;
    for (std::size_t m = 0; m < meshes.size(); ++m)
    {
        const std::unique_ptr<MeshSplitterFilter> filter = filterFor(meshes[m]->getSkin().getGLPrimType());
        const Bins bins = filter == nullptr ? Bins{} : filter->partition(*meshes[m]);
        const std::vector<LocalNumbering> numberings = numberLocally(bins);
        // Pieces are numbered as they are made: an empty bin makes none and takes no number.
        std::uint64_t piece = collected.size();
        for (const LocalNumbering& numbering : numberings)
        {
            if (numbering.sources.empty())
                continue;
            for (std::uint64_t local = 0; local < numbering.sources.size(); ++local)
                recordSplit(map, before, {m, numbering.sources[local]}, {piece, local});
            ++piece;
        }
        for (Piece& made : buildSubMeshes(*meshes[m], bins, numberings))
            collected.push_back(std::move(made));
    }
    for (ModelMesh* mesh : meshes)
    {
        delete mesh->getMeshDataShared();
        delete mesh;
    }
    meshes.clear();
    for (Piece& made : collected)
    {
        // The model data's owner now owns the pieces' mesh data, as it did the old meshes'.
        (void)made.data.release();
        meshes.push_back(made.mesh.release());
    }
}

} // namespace Kelm
