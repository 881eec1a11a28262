#pragma once

#include "core/KelmBimap.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "model/BoundingBox.h"
#include "model/ModelDataSharedID.h"

#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace Kelm
{

class Camera;
class Model;
class ModelMesh;
class ModelMeshRenderDataGenerator;
class ModelMeshSkin;

// The loaded form of one model: its meshes, the box around them, and composite lists that join every
// mesh's positions and triangle indices into one indexing space. The model manager keeps one master
// per file and scale; each model owns an instance, a copy with its own meshes (so its own skins) that
// shares the master's mesh data.
class ModelDataShared
{
public:
    using IndexPair = std::pair<std::uint64_t, std::uint64_t>;

    // Takes over the meshes; the caller's list is left empty.
    explicit ModelDataShared(std::vector<ModelMesh*>&& meshes);
    // Copies the meshes; the caller keeps its own.
    explicit ModelDataShared(const std::vector<ModelMesh*>& meshes);
    // An instance of a master.
    ModelDataShared(const ModelDataShared& master);
    ModelDataShared& operator=(const ModelDataShared&) = delete;

    // Called once every mesh has its render data on the GPU.
    virtual void onAllContainedMeshesHaveBeenSentServerSide();
    // Releases this instance with the model manager, then deletes the meshes (never their mesh data).
    virtual ~ModelDataShared();
    virtual void render(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam);
    virtual void renderSelection(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam,
                                 std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void postLoad();
    // Appends every mesh's "tangent" vectors; each call appends them again.
    virtual void populateTangents();
    virtual void onPostLoad();

    void setModelDataSharedID(const ModelDataSharedID& newID) { id = newID; }
    const ModelDataSharedID& getModelDataSharedID() const { return id; }
    BoundingBox& getBoundingBox() { return boundingBox; }
    const BoundingBox& getBoundingBox() const { return boundingBox; }
    std::vector<ModelMesh*>& getMeshes() { return meshes; }
    const std::vector<ModelMesh*>& getMeshes() const { return meshes; }
    const std::vector<Vector>& getCompositeVertexList() const { return compositeVertexList; }
    const std::vector<std::uint32_t>& getCompositeIndexList() const { return compositeIndexList; }
    // Composite index -> (mesh index, index within that mesh).
    const std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>>& getCompositeIndexToMesh() const
    {
        return compositeIndexToMesh;
    }
    const std::vector<Vector>& getCompositeTangentList() const { return compositeTangentList; }
    KelmBimap<IndexPair, IndexPair>& getSplitIndexBimap() { return splitIndexBimap; }

    // GL work a reader could not do on its loading thread, left for the main thread. The model
    // manager runs it once on the master before the master is first copied; instances do not carry it.
    void setMainThreadStep(std::function<void(ModelDataShared&)> step) { mainThreadStep = std::move(step); }
    void runMainThreadStep();

    void clearComposites();
    void buildComposites();

    // The data of a code-made model that owns it outright, never through the model manager: one mesh
    // of the generator (taken) with the skin, its render data sent to the GPU, the model its parent.
    static ModelDataShared* newOwnedSingleMesh(ModelMeshRenderDataGenerator* generator, ModelMeshSkin&& skin,
                                               Model* model);
    // The same for meshes (taken) that each hold shared mesh data of their own.
    static ModelDataShared* newOwned(std::vector<ModelMesh*>&& meshes, Model* model);
    // Deletes such data together with the shared mesh data of each mesh, which nothing else owns.
    static void deleteOwned(ModelDataShared*& data);

private:
    ModelDataSharedID id;
    BoundingBox boundingBox;
    std::vector<ModelMesh*> meshes;
    std::vector<Vector> compositeVertexList;
    std::vector<std::uint32_t> compositeIndexList;
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> compositeIndexToMesh;
    std::vector<Vector> compositeTangentList;
    KelmBimap<IndexPair, IndexPair> splitIndexBimap;
    std::function<void(ModelDataShared&)> mainThreadStep;
};

} // namespace Kelm
