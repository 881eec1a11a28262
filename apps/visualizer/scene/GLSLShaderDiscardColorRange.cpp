/*
 * Builds a GL 3.2 shader that discards texels near a colour. New loads the program through the
 * shader manager and wraps it; the constructor registers the two extra uniforms and gives them
 * their defaults.
 */
#include "scene/GLSLShaderDiscardColorRange.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/GLSLTypes.h"
#include "gl/GLSLUniform.h"
#include "gl/ManagerShader.h"

#include <array>

namespace Kelm
{

GLSLShaderDiscardColorRange* GLSLShaderDiscardColorRange::New()
{
    const std::string& mm = ManagerEnvironmentConfiguration::getSharedMultimediaPath();
    GLSLShaderDataShared* shared = ManagerShader::loadShader(mm + "/shaders/discardColorRange.vert",
                                                             mm + "/shaders/discardColorRange.frag", "", 4, 5, 3);
    // A failed load gives null, so callers must check before use.
    return shared == nullptr ? nullptr : new GLSLShaderDiscardColorRange(shared);
}

GLSLShaderDiscardColorRange::GLSLShaderDiscardColorRange(GLSLShaderDataShared* shared) : GLSLShaderDefaultGL32(shared)
{
    const GLuint program = getShaderHandle();
    // Registered in the order of the Color and Epsilon enumerators, which getUniform uses to find
    // them below.
    addUniform(new GLSLUniform("color", atVEC3, program));
    addUniform(new GLSLUniform("epsilon", atFLOAT, program));
    const std::array<float, 3> white{1, 1, 1};
    getUniform(Color).setValue(white.data());
    getUniform(Epsilon).setValue(0.15f);
}

GLSLShaderDiscardColorRange::~GLSLShaderDiscardColorRange() = default;

GLSLShaderDiscardColorRange* GLSLShaderDiscardColorRange::clone() const { return cloneOf(*this); }

} // namespace Kelm
