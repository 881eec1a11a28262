#pragma once

#include "gl/Tex.h"
#include "gl/kelmColor4f.h"
#include "gl/kelmColor4ub.h"
#include "math/Mat4T.h"
#include "model/MESH_SHADING_TYPE.h"

#include <GL/glew.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{

class Camera;
class GLSLShader;

// How a mesh's render data is held: client arrays, buffer objects (the client copy dropped after the
// upload), or both (built like client arrays).
enum class MESH_RENDER_TYPE : std::uint8_t
{
    mrtVA = 0,
    mrtVBO = 1,
    mrtVA_AND_VBO = 2
};

// The appearance of one mesh: textures on consecutive units, an own shader program copy (shader
// path), the material of the fixed-function path, and the settings that choose the render data.
// A value type: copies are deep (each owns its own shader object).
class ModelMeshSkin
{
public:
    // What a draw binds the skin with; a bind without them binds the shader without model data.
    struct RenderParams
    {
        Mat4 modelMatrix;
        Mat4 normalMatrix;
        const Camera& camera;
    };

    // The engine's white texture as the only texture.
    ModelMeshSkin();
    explicit ModelMeshSkin(const Tex& tex);
    // Takes ownership of the shader, which replaces the default copy.
    ModelMeshSkin(const Tex& tex, GLSLShader* shader);
    ModelMeshSkin(const ModelMeshSkin& other);
    ModelMeshSkin(ModelMeshSkin&& other) noexcept;
    ModelMeshSkin& operator=(const ModelMeshSkin& other);
    ModelMeshSkin& operator=(ModelMeshSkin&& other) noexcept;
    virtual ~ModelMeshSkin();

    virtual void bind(const RenderParams* params = nullptr);
    virtual void unbind();

    void setColor(const kelmColor4ub& c);
    void setColor(float r, float g, float b, float a);
    // Without buffer-object support a buffer-object request falls back to client arrays, with a warning.
    void setMeshRenderType(MESH_RENDER_TYPE type);
    // Deletes the current shader and owns the new one (null allowed).
    void setShader(GLSLShader* newShader);
    GLSLShader* getShader() const { return shader; }

    std::vector<Tex>& getTextures() { return textures; }
    const std::vector<Tex>& getTextures() const { return textures; }
    const std::string& getName() const { return name; }
    void setName(const std::string& n) { name = n; }
    const kelmColor4f& getAmbient() const { return ambient; }
    void setAmbient(const kelmColor4f& c) { ambient = c; }
    const kelmColor4f& getDiffuse() const { return diffuse; }
    void setDiffuse(const kelmColor4f& c) { diffuse = c; }
    const kelmColor4f& getSpecular() const { return specular; }
    void setSpecular(const kelmColor4f& c) { specular = c; }
    float getShininess() const { return shininess; }
    void setShininess(float s) { shininess = s; }
    const kelmColor4f& getColor() const { return color; }
    bool isUsingColorAsMaterial() const { return useColorAsMaterial; }
    void setUseColorAsMaterial(bool use) { useColorAsMaterial = use; }
    MESH_SHADING_TYPE getMeshShadingType() const { return shadingType; }
    void setMeshShadingType(MESH_SHADING_TYPE type) { shadingType = type; }
    GLenum getGLPrimType() const { return glPrimType; }
    void setGLPrimType(GLenum type) { glPrimType = type; }
    float getLineWidth() const { return lineWidth; }
    void setLineWidth(float width) { lineWidth = width; }
    MESH_RENDER_TYPE getMeshRenderType() const { return renderType; }
    bool isShowingNormals() const { return showNormals; }
    void setShowNormals(bool show) { showNormals = show; }
    float getNormalLength() const { return normalLength; }
    void setNormalLength(float length) { normalLength = length; }
    float getNormalLineWidth() const { return normalLineWidth; }
    void setNormalLineWidth(float width) { normalLineWidth = width; }
    bool isNormalLengthChanged() const { return normalLengthChanged; }
    void setNormalLengthChanged(bool changed) { normalLengthChanged = changed; }
    bool isVisible() const { return visible; }
    void setVisible(bool v) { visible = v; }

private:
    // The values every constructor starts from.
    void setDefaults();
    void copySettingsFrom(const ModelMeshSkin& other);
    void bindFixedFunctionMaterial() const;

    std::vector<Tex> textures;
    GLSLShader* shader = nullptr;
    std::string name;
    kelmColor4f ambient;
    kelmColor4f diffuse;
    kelmColor4f specular;
    float shininess = 128.0f;
    kelmColor4f color;
    bool useColorAsMaterial = true;
    MESH_SHADING_TYPE shadingType = MESH_SHADING_TYPE::mstNOTINITIALIZED;
    GLenum glPrimType = GL_TRIANGLES;
    float lineWidth = 1.0f;
    MESH_RENDER_TYPE renderType = MESH_RENDER_TYPE::mrtVA;
    bool showNormals = false;
    float normalLength = 1.0f;
    float normalLineWidth = 1.0f;
    bool normalLengthChanged = false;
    bool visible = true;
};

} // namespace Kelm
