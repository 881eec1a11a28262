#pragma once

#include "math/VectorT.h"
#include "model/MESH_SHADING_TYPE.h"

#include <memory>
#include <string>
#include <vector>

struct aiMaterial;
struct aiMesh;
struct aiNode;
struct aiScene;

namespace Kelm
{

class ModelDataShared;
class ModelMesh;
class ModelMeshRenderData;
class ModelMeshRenderDataGenerator;
class ModelMeshSkin;
class ModelParser;

// The Assimp import: Assimp triangulates the file, bakes its node transforms and makes normals as the
// shading type asks; every Assimp mesh becomes one mesh with ready-made render data of 36-byte
// vertices (u, v; colour bytes; normal; position), centred on the scene, scaled and turned from Y-up
// to Z-up. No GL call: everything stays in client memory until the model manager uploads it.
class ModelParserAssimpImpl
{
public:
    ModelParserAssimpImpl(std::string filePath, const Vector& scale, MESH_SHADING_TYPE shadingType);
    ~ModelParserAssimpImpl();

    // A new model data owned by the caller, or null when Assimp cannot read the file or the owner's
    // stop request is set by the time it has read.
    ModelDataShared* parse(const ModelParser* owner);
    Vector getSceneCenter(const aiScene* scene) const;
    void processNode(const aiScene* scene, const aiNode* node);
    ModelMesh* processMesh(const aiMesh* mesh, const aiMaterial* material);
    bool copyMeshData(ModelMeshRenderData& data, const aiMesh* mesh) const;
    void loadMaterialSkin(ModelMeshSkin& skin, const aiMaterial* material) const;
    std::unique_ptr<ModelMeshRenderDataGenerator> createGenerator(const ModelMeshRenderData& data,
                                                                  const ModelMeshSkin& skin) const;

    // The post-processing steps for a shading type; 0 for one that is not a shading.
    static unsigned int postProcessFlags(MESH_SHADING_TYPE shading);

private:
    std::string filePath;
    Vector scale;
    MESH_SHADING_TYPE shadingType;
    Vector sceneCenter;
    std::vector<std::unique_ptr<ModelMesh>> meshes;
};

} // namespace Kelm
