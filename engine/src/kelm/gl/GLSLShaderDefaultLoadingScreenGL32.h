#pragma once

#include "gl/GLSLShader.h"

namespace Kelm
{

// The loading screen's coloured quad under one model-view-projection matrix.
class GLSLShaderDefaultLoadingScreenGL32 : public GLSLShader
{
public:
    static GLSLShaderDefaultLoadingScreenGL32* New();
    explicit GLSLShaderDefaultLoadingScreenGL32(GLSLShaderDataShared* shared);
    GLSLShaderDefaultLoadingScreenGL32(GLSLShaderDataShared* shared, Unfilled unfilled) : GLSLShader(shared, unfilled)
    {
    }
    ~GLSLShaderDefaultLoadingScreenGL32() override;

    GLSLShaderDefaultLoadingScreenGL32* clone() const override;
    using GLSLShader::bind;
    // Makes the program current and sets the matrix.
    virtual void bind(const Mat4& mvp);
    // Sets the matrix without making the program current.
    virtual void setMVPMatrix(const Mat4& mvp);
};

} // namespace Kelm
