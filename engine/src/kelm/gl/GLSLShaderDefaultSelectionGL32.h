#pragma once

#include "gl/GLSLShader.h"

#include <cstdint>

namespace Kelm
{

// Selection: every fragment in one picking colour under one model-view-projection matrix.
class GLSLShaderDefaultSelectionGL32 : public GLSLShader
{
public:
    static GLSLShaderDefaultSelectionGL32* New();
    explicit GLSLShaderDefaultSelectionGL32(GLSLShaderDataShared* shared);
    GLSLShaderDefaultSelectionGL32(GLSLShaderDataShared* shared, Unfilled unfilled) : GLSLShader(shared, unfilled) {}
    ~GLSLShaderDefaultSelectionGL32() override;

    GLSLShaderDefaultSelectionGL32* clone() const override;
    using GLSLShader::bind;
    // Makes the program current, sets the matrix and the colour (r, g, b bytes over 255, alpha 1).
    virtual void bind(const Mat4& mvp, std::uint8_t r, std::uint8_t g, std::uint8_t b);
};

} // namespace Kelm
