#pragma once

#include "gl/GLSLShaderDefaultGL32.h"

namespace Kelm
{

// The lit default with the vertex colour in place of the texture: the same attributes, uniforms and operations.
class GLSLShaderDefaultGL32PerVertexColor : public GLSLShaderDefaultGL32
{
public:
    static GLSLShaderDefaultGL32PerVertexColor* New();
    explicit GLSLShaderDefaultGL32PerVertexColor(GLSLShaderDataShared* shared) : GLSLShaderDefaultGL32(shared) {}
    GLSLShaderDefaultGL32PerVertexColor(GLSLShaderDataShared* shared, Unfilled unfilled)
        : GLSLShaderDefaultGL32(shared, unfilled)
    {
    }
    ~GLSLShaderDefaultGL32PerVertexColor() override;

    GLSLShaderDefaultGL32PerVertexColor* clone() const override;
};

} // namespace Kelm
