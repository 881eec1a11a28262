#pragma once

#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/kelmColor4f.h"

namespace Kelm
{

// Distance-field text: the lit default's inputs, in their order, plus the font colour (uniform
// "FontColor" after the default's ten). The atlas's distance value becomes coverage in that colour.
class GLSLShaderFontDistanceFieldGL32 : public GLSLShaderDefaultGL32
{
public:
    static constexpr std::size_t FontColor = ShadowMap + 1;

    // Null when the program cannot be built.
    static GLSLShaderFontDistanceFieldGL32* New();
    explicit GLSLShaderFontDistanceFieldGL32(GLSLShaderDataShared* shared);
    GLSLShaderFontDistanceFieldGL32(GLSLShaderDataShared* shared, Unfilled unfilled)
        : GLSLShaderDefaultGL32(shared, unfilled)
    {
    }
    ~GLSLShaderFontDistanceFieldGL32() override;

    GLSLShaderFontDistanceFieldGL32* clone() const override;
    // The program current, then the font colour.
    void bind() override;
    // The lit default's bind with the draw's data (whose plain bind sends the stored colour again).
    void bind(const Mat4& modelMatrix, const Mat4& normalMatrix, const Camera& cam, const ModelMeshSkin& skin) override;

    virtual void setFontColor(const kelmColor4f& colour);
    const kelmColor4f& getFontColor() const { return fontColor; }

private:
    kelmColor4f fontColor{0.75f, 0.33f, 0.2f, 1.0f};
};

} // namespace Kelm
