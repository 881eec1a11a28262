#pragma once

#include "model/MESH_SHADING_TYPE.h"
#include "model/ModelMeshSkin.h"

#include <GL/glew.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace Kelm
{

class ModelMeshRenderData;
class ModelMeshRenderDataGenerator;

// What one mesh shares with every copy of it: its CPU arrays (the generator) and the render data
// built from them, one per pair of shading type and primitive type. Drawing, building on demand and
// uploading run on the main thread; it may be built (not drawn) on a loading thread.
class ModelMeshDataShared
{
public:
    using Pair = std::pair<MESH_SHADING_TYPE, GLenum>;

    explicit ModelMeshDataShared(ModelMeshRenderDataGenerator* generator);
    // Ready-made render data that waits to be sent to the GPU for exactly this pair.
    ModelMeshDataShared(ModelMeshRenderData* renderData, MESH_SHADING_TYPE shading, GLenum primType,
                        bool freeClientDataAfterSend);
    virtual ~ModelMeshDataShared();

    ModelMeshDataShared(const ModelMeshDataShared&) = delete;
    ModelMeshDataShared& operator=(const ModelMeshDataShared&) = delete;

    virtual void generateRenderData(MESH_SHADING_TYPE shading, MESH_RENDER_TYPE renderType, GLenum primType);
    virtual void regenerateRenderData(MESH_SHADING_TYPE shading, MESH_RENDER_TYPE renderType, GLenum primType);
    virtual bool hasRenderData(MESH_SHADING_TYPE shading, GLenum primType) const;
    virtual void renderRenderData(ModelMeshSkin& skin, ModelMeshRenderData& data);
    // Builds the skin's pair when missing, with a notice. A changed normal length of the skin is taken
    // (and its flag cleared) when the normals are drawn.
    virtual void render(ModelMeshSkin& skin);
    virtual void renderSelectionRenderData(const ModelMeshSkin& skin, ModelMeshRenderData& data, std::uint8_t r,
                                           std::uint8_t g, std::uint8_t b);
    // Builds the skin's pair when missing, silently.
    virtual void renderSelection(const ModelMeshSkin& skin, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void renderLegacy(const ModelMeshSkin& skin, ModelMeshRenderData& data);
    virtual void renderGL32(const ModelMeshSkin& skin, ModelMeshRenderData& data);
    virtual void renderNormalsLegacy(ModelMeshSkin& skin, ModelMeshRenderData& data);
    virtual void renderNormalsGL32(const ModelMeshSkin& skin, ModelMeshRenderData& data);
    virtual void renderSelectionLegacy(const ModelMeshSkin& skin, ModelMeshRenderData& data, std::uint8_t r,
                                       std::uint8_t g, std::uint8_t b);
    virtual void renderSelectionGL32(const ModelMeshSkin& skin, ModelMeshRenderData& data, std::uint8_t r,
                                     std::uint8_t g, std::uint8_t b);

    // Deletes the current generator and takes the new one.
    void setGenerator(ModelMeshRenderDataGenerator* newGenerator);
    ModelMeshRenderDataGenerator* getGenerator() const { return generator.get(); }
    ModelMeshRenderData* getModelMeshRenderData(MESH_SHADING_TYPE shading, GLenum primType) const;
    // Builds and uploads the pair; false with a warning when it exists already.
    bool buildRenderData(MESH_SHADING_TYPE shading, GLenum primType, MESH_RENDER_TYPE renderType);
    std::string toString() const;

    // Buffer objects and vertex array object for render data that has its client arrays.
    static void sendToGPU(ModelMeshRenderData& data);

private:
    struct WaitingRenderData
    {
        std::unique_ptr<ModelMeshRenderData> data;
        bool freeClientDataAfterSend = false;
        MESH_SHADING_TYPE shading = MESH_SHADING_TYPE::mstNOTINITIALIZED;
        GLenum primType = GL_TRIANGLES;
        MESH_RENDER_TYPE renderType = MESH_RENDER_TYPE::mrtVBO;
    };

    ModelMeshRenderData& renderDataFor(const ModelMeshSkin& skin, bool announceMissing);

    std::map<Pair, std::unique_ptr<ModelMeshRenderData>> renderData;
    std::unique_ptr<ModelMeshRenderDataGenerator> generator;
    std::optional<WaitingRenderData> MMRD_to_send;
};

} // namespace Kelm
