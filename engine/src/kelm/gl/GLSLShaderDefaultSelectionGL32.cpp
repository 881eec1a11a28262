/*
 * Builds the picking program: positions only, one matrix and one flat colour, which bind receives
 * as three bytes and converts to floats.
 */
#include "gl/GLSLShaderDefaultSelectionGL32.h"

#include "gl/GLSLTypes.h"

#include <array>

namespace Kelm
{

GLSLShaderDefaultSelectionGL32* GLSLShaderDefaultSelectionGL32::New()
{
    GLSLShaderDataShared* shared =
        loadDefaultProgram("shaders/defaultSelectionGL32.vert", "shaders/defaultSelectionGL32.frag");
    return shared == nullptr ? nullptr : new GLSLShaderDefaultSelectionGL32(shared);
}

GLSLShaderDefaultSelectionGL32::GLSLShaderDefaultSelectionGL32(GLSLShaderDataShared* shared) : GLSLShader(shared)
{
    addAttribute(new GLSLAttribute("VertexPosition", atVEC3, this));
    // Order matters here: the matrix is added first and the colour second, and bind sets the
    // colour as uniform 1.
    addUniform(new GLSLUniform("MVPMat", atMAT4, getShaderHandle()));
    addUniform(new GLSLUniform("SelectionColor", atVEC4, getShaderHandle()));
}

GLSLShaderDefaultSelectionGL32::~GLSLShaderDefaultSelectionGL32() = default;

GLSLShaderDefaultSelectionGL32* GLSLShaderDefaultSelectionGL32::clone() const { return cloneOf(*this); }

void GLSLShaderDefaultSelectionGL32::bind(const Mat4& mvp, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    bindWithMVP(mvp);
    // Each byte maps to 0..1 by dividing by 255, e.g. r = 255 gives 1.0 and r = 128 about 0.502;
    // alpha is fixed at 1.
    const std::array<float, 4> color = {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                                        static_cast<float>(b) / 255.0f, 1.0f};
    getUniform(1).setValue(color.data());
}

} // namespace Kelm
