#pragma once

// A model whose data is built from small generated meshes instead of loaded from a file.

#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace Kelm::test
{

// The CPU arrays of one mesh of a model whose data has arrived.
inline const ModelMeshRenderDataGenerator& generatorOf(const Model& model, std::size_t mesh = 0)
{
    return *model.getModelDataShared()->getMeshes().at(mesh)->getMeshDataShared()->getGenerator();
}

// Its data arrives when the test says so, as a loaded file's would.
class ModelWithData : public Model
{
public:
    explicit ModelWithData(WO* parent = nullptr) : Model(parent) {}
    ~ModelWithData() override
    {
        if (modelData != nullptr)
            for (ModelMesh* mesh : modelData->getMeshes())
                meshData.emplace_back(mesh->getMeshDataShared());
    }

    // No view runs here to tell.
    void notifyPositionChanged() override {}
    void notifyDisplayMatrixChanged() override {}

    // One mesh per list of triangles, each mesh with the given number of skins.
    void arrive(const std::vector<std::pair<std::vector<Vector>, std::vector<std::uint32_t>>>& meshes, int skins = 1)
    {
        std::vector<ModelMesh*> built;
        for (const auto& [vertices, indices] : meshes)
        {
            auto* generator = new ModelMeshRenderDataGenerator();
            generator->vertices = vertices;
            generator->indices = indices;
            built.push_back(new ModelMesh(ModelMeshSkin(), new ModelMeshDataShared(generator)));
            for (int s = 1; s < skins; ++s)
                built.back()->addSkin(ModelMeshSkin());
        }
        modelData = new ModelDataShared(std::move(built));
        onModelDataArrived();
    }

private:
    std::vector<std::unique_ptr<ModelMeshDataShared>> meshData;
};

} // namespace Kelm::test
