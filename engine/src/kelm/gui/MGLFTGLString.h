#pragma once

#include "math/VectorT.h"
#include "model/MGL.h"
#include "model/ModelMeshSkin.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

class FTGLString;
class GLSLShaderFontDistanceFieldGL32;
class IndexedGeometryQuad;

// The model of a text label: the laid-out string flattened onto the model's XY plane, scaled to a
// fixed width with the height following the text's aspect and centred on the model's origin; a quad
// of the same size stands in for it when picking. Text is drawn on 3.2 contexts and later only.
class MGLFTGLString : public MGL
{
public:
    // Takes the string.
    static MGLFTGLString* New(WO* parent, FTGLString* text, float width, float height);
    ~MGLFTGLString() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    virtual void onCreate(float width, float height);

    void setText(const std::string& utf8);
    std::string getText() const;
    // The height from the text's aspect, the text's offset and the picking quad for the width.
    void updateSize();

    float getWidth() const { return width; }
    float getHeight() const { return height; }
    const Vector& getTextOffset() const { return textOffset; }
    const FTGLString& getFTGLString() const { return *text; }
    using MGL::getSkin;
    ModelMeshSkin& getSkin() { return skins.at(currentSkin); }
    // Null on contexts older than 3.2 or when the program could not be built; the skin owns it.
    GLSLShaderFontDistanceFieldGL32* getFontShader() const { return fontShader; }
    const IndexedGeometryQuad* getQuad() const { return quad.get(); }

protected:
    MGLFTGLString(WO* parent, FTGLString* text, float width, float height);

private:
    // The text's own-box lengths, and the model matrix followed by a shift by the text's offset.
    Mat4 offsetModelMatrix() const;

    float height;
    float width;
    Vector textOffset;
    std::unique_ptr<IndexedGeometryQuad> quad;
    std::unique_ptr<FTGLString> text;
    GLSLShaderFontDistanceFieldGL32* fontShader = nullptr;
};

} // namespace Kelm
