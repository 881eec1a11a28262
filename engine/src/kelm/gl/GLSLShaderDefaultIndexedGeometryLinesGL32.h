#pragma once

#include "gl/GLSLShader.h"

namespace Kelm
{

// Lines of indexed geometry in their vertex colours; bound with model data it forms projection x view x model.
class GLSLShaderDefaultIndexedGeometryLinesGL32 : public GLSLShader
{
public:
    static GLSLShaderDefaultIndexedGeometryLinesGL32* New();
    explicit GLSLShaderDefaultIndexedGeometryLinesGL32(GLSLShaderDataShared* shared);
    GLSLShaderDefaultIndexedGeometryLinesGL32(GLSLShaderDataShared* shared, Unfilled unfilled)
        : GLSLShader(shared, unfilled)
    {
    }
    ~GLSLShaderDefaultIndexedGeometryLinesGL32() override;

    GLSLShaderDefaultIndexedGeometryLinesGL32* clone() const override;
    using GLSLShader::bind;
    // Makes the program current and sets the matrix.
    virtual void bind(const Mat4& mvp);
    // Sets the matrix without making the program current.
    virtual void setMVPMatrix(const Mat4& mvp);
    void bind(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam, const ModelMeshSkin& skin) override;
};

} // namespace Kelm
