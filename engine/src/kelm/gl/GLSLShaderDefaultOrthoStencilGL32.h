#pragma once

#include "gl/GLSLShader.h"

namespace Kelm
{

// Orthographic overlays in their vertex colours under one model-view-projection matrix.
class GLSLShaderDefaultOrthoStencilGL32 : public GLSLShader
{
public:
    static GLSLShaderDefaultOrthoStencilGL32* New();
    explicit GLSLShaderDefaultOrthoStencilGL32(GLSLShaderDataShared* shared);
    GLSLShaderDefaultOrthoStencilGL32(GLSLShaderDataShared* shared, Unfilled unfilled) : GLSLShader(shared, unfilled) {}
    ~GLSLShaderDefaultOrthoStencilGL32() override;

    GLSLShaderDefaultOrthoStencilGL32* clone() const override;
    using GLSLShader::bind;
    // Makes the program current and sets the matrix.
    virtual void bind(const Mat4& mvp);
    // Sets the matrix without making the program current.
    virtual void setMVPMatrix(const Mat4& mvp);
    void bind() override;
};

} // namespace Kelm
