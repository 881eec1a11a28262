#pragma once

#include "gl/GLSLShader.h"

namespace Kelm
{

// Bounding-box edges in their vertex colours under one model-view-projection matrix.
class GLSLShaderDefaultBoundingBoxLinesGL32 : public GLSLShader
{
public:
    static GLSLShaderDefaultBoundingBoxLinesGL32* New();
    explicit GLSLShaderDefaultBoundingBoxLinesGL32(GLSLShaderDataShared* shared);
    GLSLShaderDefaultBoundingBoxLinesGL32(GLSLShaderDataShared* shared, Unfilled unfilled)
        : GLSLShader(shared, unfilled)
    {
    }
    ~GLSLShaderDefaultBoundingBoxLinesGL32() override;

    GLSLShaderDefaultBoundingBoxLinesGL32* clone() const override;
    using GLSLShader::bind;
    // Makes the program current and sets the matrix.
    virtual void bind(const Mat4& mvp);
};

} // namespace Kelm
