/*
 * Builds the orthographic overlay program with one matrix uniform. The matrix bind or setMVPMatrix
 * sets it, and the plain bind is the base's.
 */
#include "gl/GLSLShaderDefaultOrthoStencilGL32.h"

namespace Kelm
{

GLSLShaderDefaultOrthoStencilGL32* GLSLShaderDefaultOrthoStencilGL32::New()
{
    GLSLShaderDataShared* shared =
        loadDefaultProgram("shaders/defaultOrthoStencilGL32.vert", "shaders/defaultOrthoStencilGL32.frag");
    return shared == nullptr ? nullptr : new GLSLShaderDefaultOrthoStencilGL32(shared);
}

GLSLShaderDefaultOrthoStencilGL32::GLSLShaderDefaultOrthoStencilGL32(GLSLShaderDataShared* shared) : GLSLShader(shared)
{
    // This program names its matrix "MVPMat", not "MVPMatrix", and the name must match the shader
    // source; as the first uniform, it is the one setMVPMatrix sets as index 0.
    addPositionColorInputs("MVPMat");
}

GLSLShaderDefaultOrthoStencilGL32::~GLSLShaderDefaultOrthoStencilGL32() = default;

GLSLShaderDefaultOrthoStencilGL32* GLSLShaderDefaultOrthoStencilGL32::clone() const { return cloneOf(*this); }

void GLSLShaderDefaultOrthoStencilGL32::bind(const Mat4& mvp) { bindWithMVP(mvp); }

void GLSLShaderDefaultOrthoStencilGL32::setMVPMatrix(const Mat4& mvp) { getUniform(0).setValue(mvp.data()); }
void GLSLShaderDefaultOrthoStencilGL32::bind() { GLSLShader::bind(); }

} // namespace Kelm
