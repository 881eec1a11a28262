/*
 * Implements one mesh of a model. The mesh holds a list of skins with a current index, a bounding
 * box grown from the generator's vertices when it is built, and a pointer it does not own to
 * shared mesh data that does the actual drawing. Drawing binds the current skin, lets the shared
 * data draw with it, then unbinds it. On OpenGL 3.2 or later, a single process-wide normals skin
 * is built on first need and drawn over the mesh when the skin shows normals. That skin sits in a
 * function-local slot so releaseNormalsSkin can reset it, and the next use rebuilds it.
 */
#include "model/ModelMesh.h"

#include "camera/Camera.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"
#include "model/Model.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <source_location>
#include <utility>

namespace Kelm
{

namespace
{

// The default program's uniforms and attributes over the normals program.
class GLSLShaderNormals : public GLSLShaderDefaultGL32
{
public:
    using GLSLShaderDefaultGL32::GLSLShaderDefaultGL32;
    ~GLSLShaderNormals() override = default;
};

// Made by the first mesh that shows its normals and let go with the engine's shutdown: its program
// and texture belong to the GL context of the engine that made them, which a reset replaces.
std::unique_ptr<ModelMeshSkin>& normalsSkinSlot()
{
    // A function-local static, created on first use and not at load time; resetting it makes the
    // next normalsSkin call build a fresh skin in the current context.
    static std::unique_ptr<ModelMeshSkin> skin;
    return skin;
}

// Builds the skin once and then hands out the same instance; a reference kept by a caller dies
// when releaseNormalsSkin resets the slot.
ModelMeshSkin& normalsSkin()
{
    std::unique_ptr<ModelMeshSkin>& skin = normalsSkinSlot();
    if (skin == nullptr)
    {
        const std::string& shared = ManagerEnvironmentConfiguration::getSharedMultimediaPath();
        // An empty optional from a failed load falls back to the default texture, so the skin
        // always has a texture.
        const Tex texture = ManagerTex::loadTexAsync(shared + "/models/redShinyPlastic.jpg", 0, 0, true, GL_RGBA,
                                                     GL_RGBA, GL_UNSIGNED_BYTE)
                                .value_or(ManagerTex::getDefaultTexture());
        // The geometry stage takes triangles in and emits line strips, which is how each normal is
        // drawn as a line.
        GLSLShaderDataShared* program =
            ManagerShader::loadShader(shared + "/shaders/defaultGL32Normals.vert", shared + "/shaders/defaultGL32Normals.frag",
                                      shared + "/shaders/defaultGL32Normals.geom", GL_TRIANGLES, GL_LINE_STRIP, 3);
        // A failed program load still caches a skin, with no program of its own, and the load is
        // not retried while that skin lives.
        skin = std::make_unique<ModelMeshSkin>(texture, program == nullptr ? nullptr : new GLSLShaderNormals(program));
    }
    return *skin;
}

} // namespace

// The given skin becomes skin 0 and the current one. The box grows over every generator vertex:
// vertices with x = -1, 0 and 2 give a box from -1 to 2 in x.
ModelMesh::ModelMesh(ModelMeshSkin&& skin, ModelMeshDataShared* meshData) : meshDataShared(meshData)
{
    skins.push_back(std::move(skin));
    const ModelMeshRenderDataGenerator* generator = meshData == nullptr ? nullptr : meshData->getGenerator();
    // A null mesh data and a mesh data without a generator are both fatal; stdout is flushed so
    // the message is not lost by abort.
    if (generator == nullptr)
    {
        const auto where = std::source_location::current();
        fmt::print("ERROR: {:s}:{:d} Composite vertex list for Model Mesh:\n{:s}\n...is nullptrptr...\n",
                   where.file_name(), where.line(), meshData == nullptr ? std::string("null") : meshData->toString());
        std::fflush(stdout);
        std::abort();
    }
    for (const Vector& p : generator->vertices)
        boundingBox.expandToInclude(p);
}

// Copy construction goes through assignment, so a copy starts with no parent and a default centre,
// just as an assigned one does.
ModelMesh::ModelMesh(const ModelMesh& other) { *this = other; }

ModelMesh& ModelMesh::operator=(const ModelMesh& other)
{
    if (this == &other)
        return *this;
    // Skins are copied by value, while the mesh data pointer is shared, so both meshes draw the
    // same arrays and buffers.
    skins = other.skins;
    currentSkinIndex = other.currentSkinIndex;
    meshDataShared = other.meshDataShared;
    boundingBox = other.boundingBox;
    showBoundingBox = other.showBoundingBox;
    // The parent and centre are not carried over: the copy needs its own setParentModel call.
    parentModel = nullptr;
    centerRelativeToModel = Vector();
    name = other.name;
    return *this;
}

// Only clears the pointer; the shared mesh data is not deleted here.
ModelMesh::~ModelMesh() { meshDataShared = nullptr; }

void ModelMesh::render(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam)
{
    // at throws std::out_of_range when the index is outside the list, for example after the skins
    // were emptied through getSkins.
    ModelMeshSkin& skin = skins.at(currentSkinIndex);
    if (skin.isVisible())
    {
        // The params live on this stack frame; bind gets their address, so they are only valid for
        // this call.
        const ModelMeshSkin::RenderParams params{modelMatrix, normalMatrix, cam};
        skin.bind(&params);
        meshDataShared->render(skin);
        skin.unbind();
        // The fixed-function path draws the normals with the mesh, as lines of its own.
        if (skin.isShowingNormals() && ManagerOpenGLState::isGL32OrGreater())
        {
            // The normals skin is shared by every mesh, so its shading is set again before each
            // use.
            ModelMeshSkin& normals = normalsSkin();
            normals.setMeshShadingType(mstFLAT);
            normals.bind(&params);
            meshDataShared->render(skin);
            normals.unbind();
        }
    }
    // The box is drawn outside the visibility check, so a hidden skin still shows its box.
    if (showBoundingBox)
        boundingBox.render(cam, modelMatrix);
}

void ModelMesh::renderSelection(const Mat4& modelMatrix, const Mat4&, const Camera& cam, std::uint8_t r,
                                std::uint8_t g, std::uint8_t b)
{
    const ModelMeshSkin& skin = skins.at(currentSkinIndex);
    // Before 3.2 no program is bound here; the shared data's legacy path sets the colour itself.
    if (!ManagerOpenGLState::isGL32OrGreater())
    {
        meshDataShared->renderSelection(skin, r, g, b);
        return;
    }
    // Projection, then view, then model: this maps object space to clip space for the selection
    // program.
    const Mat4 mvp = cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix() * modelMatrix;
    GLSLShaderDefaultSelectionGL32* selection = ManagerShader::getDefaultSelectionShader();
    // Without a default selection program the mesh is still drawn, with no program bound by this
    // method.
    if (selection != nullptr)
        selection->bind(mvp, r, g, b);
    meshDataShared->renderSelection(skin, r, g, b);
    if (selection != nullptr)
        selection->unbind();
}

ModelMeshSkin& ModelMesh::getSkin() { return skins.at(currentSkinIndex); }

void ModelMesh::addSkin(ModelMeshSkin&& skin) { skins.push_back(std::move(skin)); }

void ModelMesh::useNextSkin()
{
    // The modulo wraps: with 3 skins the index runs 0, 1, 2, 0.
    if (!skins.empty())
        currentSkinIndex = (currentSkinIndex + 1) % skins.size();
}

void ModelMesh::usePreviousSkin()
{
    if (skins.empty())
        return;
    // With 3 skins, index 0 goes to 2 and index 2 goes to 1.
    currentSkinIndex = currentSkinIndex == 0 ? skins.size() - 1 : currentSkinIndex - 1;
}

void ModelMesh::useSkinAtIndex(std::size_t index)
{
    // Clamps: with 3 skins, index 7 selects skin 2. An empty list leaves the index unchanged.
    if (!skins.empty())
        currentSkinIndex = index < skins.size() ? index : skins.size() - 1;
}

void ModelMesh::setParentModel(Model* model)
{
    parentModel = model;
    // The box centre: min (0,0,0) and max (2,4,6) give (1,2,3). A model at (1,0,0) then makes it
    // (0,2,3).
    const Vector centre = (boundingBox.getMin() + boundingBox.getMax()) / 2.0f;
    centerRelativeToModel = model == nullptr ? centre : centre - model->getPosition();
}

// Destroys the cached skin; the next normalsSkin call builds a new one.
void ModelMesh::releaseNormalsSkin() { normalsSkinSlot().reset(); }

Vector ModelMesh::getCenterRelativeToModel() const
{
    // A null parent triggers the message even after setParentModel(nullptr) computed a centre. The
    // stored value is still returned.
    if (parentModel == nullptr)
        std::cout << "ERROR: ModelMesh::setParentModel( Model* parentModel ) has NOT been\n"
                     "   invoked. This should be invoked on each ModelMesh after the corresponding\n"
                     "   ModelDataShared has been constructed based on the input ModelMesh set.\n";
    return centerRelativeToModel;
}

} // namespace Kelm
