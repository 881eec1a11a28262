/*
 * Implements the appearance of a mesh for both GL paths. Every constructor runs setDefaults, which
 * creates a default lit shader (none on the fixed-function path) and path-dependent settings.
 * Copies clone the shader so each skin owns and deletes its own, while moves hand the pointer over
 * and leave the source without shader or textures. Between a bind and an unbind a draw sees: the
 * fixed-function material below GL 3.2, a line width on compatibility profiles, the shader loaded
 * with the optional model data, and texture i on unit i. unbind releases these in reverse and
 * restores lighting that bind switched off.
 */
#include "model/ModelMeshSkin.h"

#include "gl/GLSLShader.h"
#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "model/ManagerModelMultiplicity.h"
#include "model/SkinDefaults.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <utility>

namespace Kelm
{

namespace
{

// The adjacency variants count as lines too, so they also get the skin's line width.
bool isLinePrimitive(GLenum type)
{
    return type == GL_LINES || type == GL_LINE_LOOP || type == GL_LINE_STRIP || type == GL_LINES_ADJACENCY ||
           type == GL_LINE_STRIP_ADJACENCY;
}

std::array<float, 4> rgba(const kelmColor4f& c) { return {c.r, c.g, c.b, c.a}; }


} // namespace

void ModelMeshSkin::setDefaults()
{
    // In the constructors the shader is still null from its member initializer, so this delete
    // does nothing there.
    delete shader;
    shader = SkinDefaults::newLitShader();
    shadingType = MESH_SHADING_TYPE::mstNOTINITIALIZED;
    glPrimType = GL_TRIANGLES;
    lineWidth = 1.0f;
    if (ManagerModelMultiplicity::isUsingVBOs())
        renderType = MESH_RENDER_TYPE::mrtVBO;
    else
    {
        fmt::print("WARNING: ModelMeshSkin, VBOs are not supported, skin renderType is forced to VA...\n");
        renderType = MESH_RENDER_TYPE::mrtVA;
    }
    useColorAsMaterial = true;
    ambient = kelmColor4f(0.4f, 0.4f, 0.4f, 1.0f);
    diffuse = kelmColor4f(0.75f, 0.75f, 0.75f, 1.0f);
    specular = kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    color = kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The fixed-function bind clamps shininess to 128 anyway, so 1000 is meaningful only to a
    // shader program.
    shininess = SkinDefaults::onShaderPath() ? 1000.0f : 128.0f;
    showNormals = false;
    normalLength = 1.0f;
    normalLineWidth = 1.0f;
    normalLengthChanged = false;
    visible = true;
}

ModelMeshSkin::ModelMeshSkin() : ModelMeshSkin(SkinDefaults::whiteTexture()) {}

ModelMeshSkin::ModelMeshSkin(const Tex& tex)
{
    setDefaults();
    // Added after setDefaults, so the skin starts with exactly this one texture.
    textures.push_back(tex);
}

// setShader deletes the default shader created by the delegated constructor before taking
// ownership of the new one.
ModelMeshSkin::ModelMeshSkin(const Tex& tex, GLSLShader* ownShader) : ModelMeshSkin(tex) { setShader(ownShader); }

// Builds a full default skin first, so the assignment below finds a valid shader to replace.
ModelMeshSkin::ModelMeshSkin(const ModelMeshSkin& other) : ModelMeshSkin() { *this = other; }

ModelMeshSkin::ModelMeshSkin(ModelMeshSkin&& other) noexcept { *this = std::move(other); }

ModelMeshSkin& ModelMeshSkin::operator=(const ModelMeshSkin& other)
{
    if (this == &other)
        return *this;
    textures = other.textures;
    // Each copy clones the shader so no two skins delete the same object; a null shader stays
    // null.
    setShader(other.shader == nullptr ? nullptr : other.shader->clone());
    copySettingsFrom(other);
    return *this;
}

ModelMeshSkin& ModelMeshSkin::operator=(ModelMeshSkin&& other) noexcept
{
    // Without this guard a self-move would delete the shader and then take back the deleted
    // pointer.
    if (this == &other)
        return *this;
    delete shader;
    shader = std::exchange(other.shader, nullptr);
    textures = std::move(other.textures);
    // Cleared explicitly so the source is left with an empty texture list, which the tests check.
    other.textures.clear();
    // The settings are plain values, so reading them from the moved-from source is still valid.
    copySettingsFrom(other);
    return *this;
}

ModelMeshSkin::~ModelMeshSkin() { delete shader; }

void ModelMeshSkin::copySettingsFrom(const ModelMeshSkin& other)
{
    name = other.name;
    ambient = other.ambient;
    diffuse = other.diffuse;
    specular = other.specular;
    shininess = other.shininess;
    color = other.color;
    useColorAsMaterial = other.useColorAsMaterial;
    shadingType = other.shadingType;
    glPrimType = other.glPrimType;
    lineWidth = other.lineWidth;
    renderType = other.renderType;
    showNormals = other.showNormals;
    normalLength = other.normalLength;
    normalLineWidth = other.normalLineWidth;
    normalLengthChanged = other.normalLengthChanged;
    visible = other.visible;
}

void ModelMeshSkin::setShader(GLSLShader* newShader)
{
    // Passing the current shader again would otherwise delete it and keep the dangling pointer.
    if (newShader == shader)
        return;
    delete shader;
    shader = newShader;
}

void ModelMeshSkin::setColor(const kelmColor4ub& c) { color = kelmColor4f(c); }

void ModelMeshSkin::setColor(float r, float g, float b, float a) { color = kelmColor4f(r, g, b, a); }

void ModelMeshSkin::setMeshRenderType(MESH_RENDER_TYPE type)
{
    // With buffer-object support, every render type is accepted unchanged.
    if (ManagerOpenGLState::isUsingVBOs())
    {
        renderType = type;
        return;
    }
    // Client arrays work everywhere, so a VA request needs no warning.
    if (type == MESH_RENDER_TYPE::mrtVA)
        return;
    fmt::print("WARNING: ModelMeshSkin::setMeshRenderType( type )\n"
               "   type is MESH_RENDER_TYPE::mrtVBO (strictly VBO rendering only) or MESH_RENDER_TYPE::mrtVA_AND_VBO "
               "(supporting both). \n"
               "   However, the current graphical hardware on this machine\n"
               "   does not support any VBOs or corresponding methods.\n"
               "   MeshRenderType will be FORCED to MESH_RENDER_TYPE::mrtVA and will use\n"
               "   vertex arrays (VAs).\n\n"
               "   Using only a VBO and removing client side VA data will cause a crash since the\n"
               "   Graphics engine must fall back to using VAs when the hardware does not support\n"
               "   VBOs.\n");
    renderType = MESH_RENDER_TYPE::mrtVA;
}

void ModelMeshSkin::bindFixedFunctionMaterial() const
{
    if (useColorAsMaterial)
    {
        glEnable(GL_COLOR_MATERIAL);
        // The current colour then supplies ambient and diffuse, so the ambient and diffuse fields
        // are ignored in this branch.
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glColor4fv(rgba(color).data());
    }
    else
    {
        glDisable(GL_COLOR_MATERIAL);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, rgba(ambient).data());
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, rgba(diffuse).data());
    }
    // Turned back on in unbind, but only if lights exist.
    if (shadingType == MESH_SHADING_TYPE::mstNONE)
        glDisable(GL_LIGHTING);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, rgba(specular).data());
    // Fixed-function shininess is limited to 0..128, so the shader-path default of 1000 becomes
    // 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(shininess, 128.0f));
}

void ModelMeshSkin::bind(const RenderParams* params)
{
    // From GL 3.2 on, the material reaches the program through the shader's bind instead.
    if (!ManagerOpenGLState::isGL32OrGreater())
        bindFixedFunctionMaterial();
    // Wide lines exist only on a compatibility profile; a core profile refuses them.
    if (isLinePrimitive(glPrimType) && ManagerOpenGLState::isCompatibilityProfile() && lineWidth > 1.0f)
        glLineWidth(lineWidth);
    if (shader != nullptr)
    {
        // With params the shader receives the model and normal matrices, the camera and this
        // skin's material. Without them it binds with no model data.
        if (params != nullptr)
            shader->bind(params->modelMatrix, params->normalMatrix, params->camera, *this);
        else
            shader->bind();
    }
    printOpenGLErrors(4302, nullptr);
    for (std::size_t i = 0; i < textures.size(); ++i)
    {
        // Texture i goes on unit i. The active unit is reset to 0 after each one so later GL calls
        // use unit 0.
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        textures[i].bind();
        glActiveTexture(GL_TEXTURE0);
    }
}

void ModelMeshSkin::unbind()
{
    for (std::size_t i = 0; i < textures.size(); ++i)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
        textures[i].unbind();
        glActiveTexture(GL_TEXTURE0);
    }
    printOpenGLErrors(4312, nullptr);
    if (shader != nullptr)
        shader->unbind();
    // Undoes the GL_LIGHTING disable from bind for unshaded skins, but only on a compatibility
    // profile and only when at least one light exists.
    if (ManagerOpenGLState::isCompatibilityProfile() && shadingType == MESH_SHADING_TYPE::mstNONE &&
        ManagerLight::getNumLights() > 0)
        glEnable(GL_LIGHTING);
}

} // namespace Kelm
