#pragma once

#include "gl/GLSLShaderDefaultGL32.h"

namespace Kelm
{

// Draws a texture unlit and drops every texel within epsilon of a colour on each channel, so that a
// picture's plain background is not drawn. It binds the model, texture and projection matrices as
// the default shader does, so that each object draws where it stands.
class GLSLShaderDiscardColorRange : public GLSLShaderDefaultGL32
{
public:
    enum OwnUniform : std::size_t
    {
        Color = ShadowMap + 1,
        Epsilon
    };

    // The program of "discardColorRange.vert" and ".frag" under the shared multimedia path, dropping
    // white within 0.15; null, after the shader manager's report, when it cannot be made.
    static GLSLShaderDiscardColorRange* New();
    explicit GLSLShaderDiscardColorRange(GLSLShaderDataShared* shared);
    GLSLShaderDiscardColorRange(GLSLShaderDataShared* shared, Unfilled unfilled)
        : GLSLShaderDefaultGL32(shared, unfilled)
    {
    }
    ~GLSLShaderDiscardColorRange() override;

    GLSLShaderDiscardColorRange* clone() const override;
};

} // namespace Kelm
