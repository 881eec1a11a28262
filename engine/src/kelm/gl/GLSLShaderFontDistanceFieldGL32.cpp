/*
 * Builds the distance-field text program on the lit default's inputs and adds a font colour
 * uniform. The colour is also kept on the object, so plain binds and clones carry it.
 */
#include "gl/GLSLShaderFontDistanceFieldGL32.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/GLSLTypes.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerShader.h"

#include <array>

namespace Kelm
{

GLSLShaderFontDistanceFieldGL32* GLSLShaderFontDistanceFieldGL32::New()
{
    GLSLShaderDataShared* shared =
        loadDefaultProgram("shaders/fontDistanceFieldGL32.vert", "shaders/fontDistanceFieldGL32.frag");
    return shared == nullptr ? nullptr : new GLSLShaderFontDistanceFieldGL32(shared);
}

GLSLShaderFontDistanceFieldGL32::GLSLShaderFontDistanceFieldGL32(GLSLShaderDataShared* shared)
    : GLSLShaderDefaultGL32(shared)
{
    // Added after the default's ten uniforms, so its index is FontColor, that is 10; any uniform
    // added before it would shift that index.
    addUniform(new GLSLUniform("FontColor", atVEC4, getShaderHandle()));
    // Sends the default colour at construction, so the uniform matches fontColor from the start.
    setFontColor(fontColor);
}

GLSLShaderFontDistanceFieldGL32::~GLSLShaderFontDistanceFieldGL32() = default;

GLSLShaderFontDistanceFieldGL32* GLSLShaderFontDistanceFieldGL32::clone() const
{
    auto* copy = cloneOf(*this);
    // The stored colour is carried over, so the copy's next bind sends the same colour.
    copy->fontColor = fontColor;
    return copy;
}

void GLSLShaderFontDistanceFieldGL32::bind()
{
    GLSLShader::bind();
    // Sends the stored colour again once the program is current, so each plain bind leaves the
    // uniform equal to fontColor.
    setFontColor(fontColor);
}

void GLSLShaderFontDistanceFieldGL32::bind(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam,
                                           const ModelMeshSkin& skin)
{
    GLSLShaderDefaultGL32::bind(modelMatrix, normalMatrix, cam, skin);
    printOpenGLErrors(4302, nullptr, glErrorLocation());
    printOpenGLErrors(4302, nullptr, glErrorLocation());
}

void GLSLShaderFontDistanceFieldGL32::setFontColor(const kelmColor4f& colour)
{
    // Stored before the upload, so later binds and clones can send it again.
    fontColor = colour;
    const std::array<float, 4> rgba = {colour.r, colour.g, colour.b, colour.a};
    getUniform(FontColor).setValue(rgba.data());
}

} // namespace Kelm
