/*
 * Builds the loading-screen program and offers two ways to send its one matrix: bind makes the
 * program current first, and setMVPMatrix sets it without a switch.
 */
#include "gl/GLSLShaderDefaultLoadingScreenGL32.h"

namespace Kelm
{

GLSLShaderDefaultLoadingScreenGL32* GLSLShaderDefaultLoadingScreenGL32::New()
{
    GLSLShaderDataShared* shared = loadDefaultProgram("shaders/loadingScreenGL4.vert", "shaders/loadingScreenGL4.frag");
    return shared == nullptr ? nullptr : new GLSLShaderDefaultLoadingScreenGL32(shared);
}

GLSLShaderDefaultLoadingScreenGL32::GLSLShaderDefaultLoadingScreenGL32(GLSLShaderDataShared* shared)
    : GLSLShader(shared)
{
    // The matrix must be the first uniform added, since setMVPMatrix sets it through index 0.
    addPositionColorInputs("MVPMatrix");
}

GLSLShaderDefaultLoadingScreenGL32::~GLSLShaderDefaultLoadingScreenGL32() = default;

GLSLShaderDefaultLoadingScreenGL32* GLSLShaderDefaultLoadingScreenGL32::clone() const { return cloneOf(*this); }

void GLSLShaderDefaultLoadingScreenGL32::bind(const Mat4& mvp) { bindWithMVP(mvp); }

void GLSLShaderDefaultLoadingScreenGL32::setMVPMatrix(const Mat4& mvp) { getUniform(0).setValue(mvp.data()); }
} // namespace Kelm
