/*
 * Draws lit, textured meshes with the default 3.2 program, and for each draw may switch to a twin
 * program compiled from a matte or the same fragment file with a preamble fixing the light count
 * and whether a shadow map is used. Binding with a draw's data picks a twin from the skin's
 * specular colour, the light count and shadow-map use, binds it, or this shader when there is
 * none, and records it in twinBound. The setters then write through boundShader() by uniform
 * index. Twins are made on first need and cached in the twins map, and clone goes through
 * cloneSharingTwins.
 */
#include "gl/GLSLShaderDefaultGL32.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDataShared.h"
#include "gl/GLSLTypes.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerShader.h"
#include "gl/kelmColor4f.h"
#include "model/ModelMeshSkin.h"

#include <fmt/core.h>

#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

namespace Kelm
{

namespace
{

// Packs a colour as four floats in r, g, b, a order for a vec4 uniform.
std::array<float, 4> rgba(const kelmColor4f& c) { return {c.r, c.g, c.b, c.a}; }

// The default fragment files, whose twins are compiled from them, and their matte twins' files in
// the same folder.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> matteFragmentFiles{{
    {"shaders/defaultGL32.frag", "shaders/defaultGL32Matte.frag"},
    {"shaders/defaultGL32PerVertexColor.frag", "shaders/defaultGL32PerVertexColorMatte.frag"},
    {"shaders/defaultGL32SingleColor.frag", "shaders/defaultGL32SingleColorMatte.frag"},
}};

} // namespace

GLSLShaderDataShared* GLSLShaderDefaultGL32::loadProgram(const char* fragmentFile)
{
    return loadDefaultProgram("shaders/defaultGL32.vert", fragmentFile);
}

GLSLShaderDefaultGL32* GLSLShaderDefaultGL32::New()
{
    GLSLShaderDataShared* shared = loadProgram("shaders/defaultGL32.frag");
    return shared == nullptr ? nullptr : new GLSLShaderDefaultGL32(shared);
}

GLSLShaderDefaultGL32::GLSLShaderDefaultGL32(GLSLShaderDataShared* shared) : GLSLShader(shared)
{
    addAttribute(new GLSLAttribute("VertexPosition", atVEC3, this));
    addAttribute(new GLSLAttribute("VertexNormal", atVEC3, this));
    addAttribute(new GLSLAttribute("VertexTexCoord", atVEC2, this));
    addAttribute(new GLSLAttribute("VertexColor", atVEC4, this));
    const GLuint program = getShaderHandle();
    // The setters look uniforms up by index, so this order must match the indices they use.
    addUniform(new GLSLUniform("ModelMat", atMAT4, program));
    addUniform(new GLSLUniform("NormalMat", atMAT4, program));
    addUniform(new GLSLUniform("TexMat0", atMAT4, program));
    addUniform(new GLSLUniform("MVPMat", atMAT4, program));
    addUniform(new GLSLUniform("TexUnit0", atSAMPLER2D, program));
    addUniform(new GLSLUniform("Material.Ka", atVEC4, program));
    addUniform(new GLSLUniform("Material.Kd", atVEC4, program));
    addUniform(new GLSLUniform("Material.Ks", atVEC4, program));
    addUniform(new GLSLUniform("Material.SpecularCoeff", atFLOAT, program));
    addUniform(new GLSLUniform("ShadowMap", atSAMPLER2DSHADOW, program));
}

GLSLShaderDefaultGL32::~GLSLShaderDefaultGL32() = default;

GLSLShaderDefaultGL32* GLSLShaderDefaultGL32::clone() const { return cloneSharingTwins(*this); }

GLSLShaderDefaultGL32::TwinKind GLSLShaderDefaultGL32::twinKindFor(const ModelMeshSkin& skin)
{
    const kelmColor4f& ks = skin.getSpecular();
    const bool shadowMap = ManagerShader::isShadowMapInUse();
    // Matte needs a black specular colour, alpha ignored, and no shadow map in use: a specular of
    // (0, 0, 0.1) or an active shadow map gives the full twin.
    const bool matte = ks.r == 0.0f && ks.g == 0.0f && ks.b == 0.0f && !shadowMap;
    return {matte, ManagerLight::getNumLightsInBlock(), shadowMap};
}

std::string GLSLShaderDefaultGL32::twinFragmentPath(bool matte) const
{
    const std::string& fragmentPath = getSharedData()->getFragmentShaderPath();
    for (const auto& [file, matteFile] : matteFragmentFiles)
    {
        // Matching by suffix keeps whatever folder prefix the program's path has.
        if (!fragmentPath.ends_with(file))
            continue;
        // A non-matte twin recompiles this same fragment file; only its preamble differs.
        if (!matte)
            return fragmentPath;
        // Example: "media/shaders/defaultGL32.frag" gives "media/shaders/defaultGL32Matte.frag".
        std::string mattePath = fragmentPath.substr(0, fragmentPath.size() - file.size()) + std::string(matteFile);
        // The twin only saves time: without its file the default draws on its own, silently.
        std::error_code ignored;
        return std::filesystem::is_regular_file(mattePath, ignored) ? mattePath : std::string();
    }
    // A fragment file not in the table gets no twin, so its draws bind this shader.
    return {};
}

GLSLShaderDefaultGL32* GLSLShaderDefaultGL32::twin(const TwinKind& kind)
{
    // A cached null entry is returned too, so a twin with no file, or one that failed to load, is
    // tried only once.
    if (const auto found = twins->find(kind); found != twins->end())
        return found->second.get();
    // The entry is made before anything is loaded, so every outcome, null included, is remembered
    // under this kind.
    auto& made = (*twins)[kind];
    const std::string fragmentPath = twinFragmentPath(kind.matte);
    if (fragmentPath.empty())
        return nullptr;
    // Example: 2 lights and no shadow map give "#define LIGHT_COUNT 2\n#define NO_SHADOW_MAP\n".
    const std::string preamble =
        fmt::format("#define LIGHT_COUNT {:d}\n{:s}", kind.lights, kind.shadowMap ? "" : "#define NO_SHADOW_MAP\n");
    if (GLSLShaderDataShared* program = ManagerShader::loadShader(getSharedData()->getVertexShaderPath(), fragmentPath,
                                                                  "", GL_TRIANGLES, GL_TRIANGLE_STRIP, 3, preamble))
        made = std::make_unique<GLSLShaderDefaultGL32>(program);
    return made.get();
}

void GLSLShaderDefaultGL32::bind()
{
    // Binding this shader directly drops any twin an earlier draw recorded.
    twinBound = nullptr;
    GLSLShader::bind();
}

// A skin without textures draws with the identity texture matrix.
void GLSLShaderDefaultGL32::bind(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam,
                                 const ModelMeshSkin& skin)
{
    GLSLShaderDefaultGL32* drawing = twin(twinKindFor(skin));
    // The twin's own bind clears its twinBound, not this shader's.
    if (drawing != nullptr)
        drawing->bind();
    else
        bind();
    // Recorded after binding, because the fallback bind() above resets it to null.
    twinBound = drawing;
    setModelMatrix(modelMatrix);
    setNormalMatrix(normalMatrix);
    setTexMatrix(skin.getTextures().empty() ? Mat4() : skin.getTextures().front().getTexMatrix());
    // Projection times view times model, so the model matrix is applied to a vertex first.
    setMVPMatrix((cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix()) * modelMatrix);
    setMaterialAmbient(skin.getAmbient());
    setMaterialDiffuse(skin.getDiffuse());
    setMaterialSpecular(skin.getSpecular());
    setSpecularCoefficient(skin.getShininess());
}

// Each setter indexes the uniform list of boundShader() with the indices the constructor's order
// fixes.
void GLSLShaderDefaultGL32::setModelMatrix(const Mat4& m) { boundShader().getUniform(ModelMat).setValue(m.data()); }
void GLSLShaderDefaultGL32::setNormalMatrix(const Mat4& m) { boundShader().getUniform(NormalMat).setValue(m.data()); }
void GLSLShaderDefaultGL32::setTexMatrix(const Mat4& m) { boundShader().getUniform(TexMat0).setValue(m.data()); }
void GLSLShaderDefaultGL32::setMVPMatrix(const Mat4& m) { boundShader().getUniform(MVPMat).setValue(m.data()); }
void GLSLShaderDefaultGL32::setMaterialAmbient(const kelmColor4f& c)
{
    boundShader().getUniform(MaterialKa).setValue(rgba(c).data());
}
void GLSLShaderDefaultGL32::setMaterialDiffuse(const kelmColor4f& c)
{
    boundShader().getUniform(MaterialKd).setValue(rgba(c).data());
}
void GLSLShaderDefaultGL32::setMaterialSpecular(const kelmColor4f& c)
{
    boundShader().getUniform(MaterialKs).setValue(rgba(c).data());
}
void GLSLShaderDefaultGL32::setSpecularCoefficient(float coefficient)
{
    // The shininess is set as a single float uniform.
    boundShader().getUniform(MaterialSpecularCoeff).setValue(coefficient);
}

} // namespace Kelm
