/*
 * Holds a model's meshes and merges their generator data into composite vertex, index and
 * index-to-mesh lists plus one bounding box. These are built at construction, or copied from a
 * master. Once the meshes are on the GPU, onAllContainedMeshesHaveBeenSentServerSide runs
 * postLoad, which appends the tangents and then calls the onPostLoad hook. The static helpers
 * create data that a model owns outright and send it to the GPU through the multiplicity manager.
 * Such data must be freed with deleteOwned, because the destructor deletes only the meshes.
 */
#include "model/ModelDataShared.h"

#include "gl/GLSLAttributeArray.h"
#include "gl/GLSLTypes.h"
#include "model/ManagerModelMultiplicity.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <fmt/core.h>

namespace Kelm
{

ModelDataShared::ModelDataShared(std::vector<ModelMesh*>&& takenMeshes)
{
    clearComposites();
    meshes = std::move(takenMeshes);
    // A moved-from vector is only valid, not guaranteed empty, so it is cleared to leave the
    // caller's list empty.
    takenMeshes.clear();
    buildComposites();
}

ModelDataShared::ModelDataShared(const std::vector<ModelMesh*>& copiedMeshes)
{
    clearComposites();
    meshes.reserve(copiedMeshes.size());
    for (const ModelMesh* mesh : copiedMeshes)
        meshes.push_back(new ModelMesh(*mesh));
    buildComposites();
}

ModelDataShared::ModelDataShared(const ModelDataShared& master)
    : id(master.id), compositeVertexList(master.compositeVertexList), compositeIndexList(master.compositeIndexList),
      compositeIndexToMesh(master.compositeIndexToMesh), compositeTangentList(master.compositeTangentList),
      splitIndexBimap(master.splitIndexBimap)
{
    // The composites are copied rather than rebuilt, and the main-thread step is not carried over.
    // The id is copied too, so destroying an instance also releases that id with the manager.
    boundingBox = master.boundingBox;
    meshes.reserve(master.meshes.size());
    for (const ModelMesh* mesh : master.meshes)
        meshes.push_back(new ModelMesh(*mesh));
}

ModelDataShared::~ModelDataShared()
{
    ManagerModelMultiplicity::releaseModelDataSharedID(id);
    for (ModelMesh* mesh : meshes)
        delete mesh;
    meshes.clear();
    clearComposites();
}

void ModelDataShared::render(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam)
{
    for (ModelMesh* mesh : meshes)
        mesh->render(modelMatrix, normalMatrix, cam);
}

void ModelDataShared::renderSelection(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam,
                                      std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    for (ModelMesh* mesh : meshes)
        mesh->renderSelection(modelMatrix, normalMatrix, cam, r, g, b);
}

void ModelDataShared::onAllContainedMeshesHaveBeenSentServerSide()
{
    postLoad();
    // The count is the size of the whole tangent list, so a second call reports twice as many.
    fmt::print("ModelDataShared::onAllContainedMeshesHaveBeenSentServerSide()... Populated {:d} tangents...\n",
               compositeTangentList.size());
}

void ModelDataShared::postLoad()
{
    populateTangents();
    onPostLoad();
}

void ModelDataShared::populateTangents()
{
    for (const ModelMesh* mesh : meshes)
    {
        const ModelMeshRenderDataGenerator* generator = mesh->getMeshDataShared()->getGenerator();
        if (generator == nullptr)
            continue;
        for (const GLSLAttributeArray& attribute : generator->attributes)
        {
            // Only the first vec3 attribute named tangent counts: the break skips any later one,
            // and a mesh without one adds nothing.
            if (attribute.getName() != "tangent" || attribute.getType() != atVEC3)
                continue;
            for (const float* value : attribute.getValues())
                compositeTangentList.emplace_back(value[0], value[1], value[2]);
            break;
        }
    }
}

void ModelDataShared::onPostLoad() {}

void ModelDataShared::runMainThreadStep()
{
    if (!mainThreadStep)
        return;
    // The step is moved out and nulled before the call, so each step runs once. A step that the
    // call sets again is kept for the next run.
    auto step = std::move(mainThreadStep);
    mainThreadStep = nullptr;
    step(*this);
}

void ModelDataShared::clearComposites()
{
    compositeIndexList.clear();
    compositeVertexList.clear();
    compositeTangentList.clear();
    compositeIndexToMesh.clear();
    splitIndexBimap.clear();
}

void ModelDataShared::buildComposites()
{
    for (std::size_t i = 0; i < meshes.size(); ++i)
    {
        const ModelMesh& mesh = *meshes[i];
        const ModelMeshRenderDataGenerator* generator = mesh.getMeshDataShared()->getGenerator();
        if (generator == nullptr)
            continue;
        // base is the number of composite vertices from earlier meshes. With a first mesh of three
        // vertices, the second mesh's index 2 becomes 5.
        const auto base = static_cast<std::uint32_t>(compositeVertexList.size());
        compositeIndexList.reserve(compositeIndexList.size() + generator->indices.size());
        // A composite index's entry is determined by its value, so the map is filled in key order,
        // each key once, whatever order the index list uses them in.
        std::vector<bool> used(generator->vertices.size(), false);
        for (const std::uint32_t k : generator->indices)
        {
            compositeIndexList.push_back(base + k);
            // An index outside this mesh's vertices gets its entry at once, and the first
            // occurrence wins. An in-range index only marks its vertex.
            if (k < used.size())
                used[k] = true;
            else
                compositeIndexToMesh.try_emplace(base + k, static_cast<std::uint32_t>(i), k);
        }
        // k ascends, so end() is a fitting hint for these keys.
        for (std::uint32_t k = 0; k < used.size(); ++k)
            if (used[k])
                compositeIndexToMesh.try_emplace(compositeIndexToMesh.end(), base + k,
                                                 std::pair{static_cast<std::uint32_t>(i), k});
        compositeVertexList.insert(compositeVertexList.end(), generator->vertices.begin(), generator->vertices.end());
        // Only meshes with a generator grow the box. Nothing here resets the box or the lists, so
        // calling this again appends to them.
        boundingBox.expandToInclude(mesh.getBoundingBox().getMin());
        boundingBox.expandToInclude(mesh.getBoundingBox().getMax());
    }
}

ModelDataShared* ModelDataShared::newOwnedSingleMesh(ModelMeshRenderDataGenerator* generator, ModelMeshSkin&& skin,
                                                     Model* model)
{
    // The generator goes into new mesh data for the single mesh. This data never deletes that mesh
    // data; deleteOwned does.
    return newOwned({new ModelMesh(std::move(skin), new ModelMeshDataShared(generator))}, model);
}

ModelDataShared* ModelDataShared::newOwned(std::vector<ModelMesh*>&& meshes, Model* model)
{
    auto* data = new ModelDataShared(std::move(meshes));
    // The meshes are already taken by data, so the parent is set through data's own list after the
    // GPU send.
    ManagerModelMultiplicity::sendModelDataSharedToGPU(data);
    for (ModelMesh* mesh : data->getMeshes())
        mesh->setParentModel(model);
    return data;
}

void ModelDataShared::deleteOwned(ModelDataShared*& data)
{
    // A null pointer is left as it is.
    if (data == nullptr)
        return;
    // The mesh data goes first, reached through the meshes while they still exist, since deleting
    // data deletes the meshes.
    for (ModelMesh* mesh : data->getMeshes())
        delete mesh->getMeshDataShared();
    delete data;
    // The caller's pointer is nulled, so a second deleteOwned on it does nothing.
    data = nullptr;
}

} // namespace Kelm
