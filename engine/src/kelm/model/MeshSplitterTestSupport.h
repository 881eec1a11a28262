#pragma once

// Small meshes to split, and the pieces a split hands back, owned with their mesh data.

#include "math/VectorT.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Kelm::test
{

// A mesh over its own generator with the given primitive type on the generator and the skin.
struct MeshToSplit
{
    MeshToSplit(const std::vector<Vector>& vertices, const std::vector<std::uint32_t>& indices,
                GLenum primType = GL_TRIANGLES)
    {
        auto* generator = new ModelMeshRenderDataGenerator();
        generator->vertices = vertices;
        generator->indices = indices;
        generator->glPrimType = primType;
        data = std::make_unique<ModelMeshDataShared>(generator);
        ModelMeshSkin skin;
        skin.setGLPrimType(primType);
        mesh = std::make_unique<ModelMesh>(std::move(skin), data.get());
    }
    ModelMeshRenderDataGenerator& generator() const { return *data->getGenerator(); }

    std::unique_ptr<ModelMeshDataShared> data;
    std::unique_ptr<ModelMesh> mesh;
};

// Pieces of a split at depth 1 or more, deleted with their mesh data.
struct SplitPieces
{
    explicit SplitPieces(const std::vector<ModelMesh*>& pieces)
    {
        for (ModelMesh* piece : pieces)
        {
            data.emplace_back(piece->getMeshDataShared());
            meshes.emplace_back(piece);
        }
    }
    std::size_t size() const { return meshes.size(); }
    const ModelMeshRenderDataGenerator& generator(std::size_t i) const { return *data.at(i)->getGenerator(); }

    std::vector<std::unique_ptr<ModelMeshDataShared>> data;
    std::vector<std::unique_ptr<ModelMesh>> meshes;
};

} // namespace Kelm::test
