#pragma once

#include "gl/GLSLShaderDefaultGL32.h"

namespace Kelm
{

// The lit default with the diffuse colour alone: the same attributes, uniforms and operations.
class GLSLShaderDefaultGL32SingleColor : public GLSLShaderDefaultGL32
{
public:
    static GLSLShaderDefaultGL32SingleColor* New();
    explicit GLSLShaderDefaultGL32SingleColor(GLSLShaderDataShared* shared) : GLSLShaderDefaultGL32(shared) {}
    GLSLShaderDefaultGL32SingleColor(GLSLShaderDataShared* shared, Unfilled unfilled)
        : GLSLShaderDefaultGL32(shared, unfilled)
    {
    }
    ~GLSLShaderDefaultGL32SingleColor() override;

    GLSLShaderDefaultGL32SingleColor* clone() const override;
};

} // namespace Kelm
