#pragma once

#include "gl/Tex.h"
#include "gl/kelmColor4f.h"
#include "math/VectorT.h"
#include "model/BoundingBox.h"

#include <array>
#include <memory>
#include <string>

namespace Kelm
{

class FTGLFontDataShared;
class TextVertexBuffer;

// One line of text laid out as glyph quads over a shared distance-field font: y up, the pen
// starting at the origin on the baseline, in font pixels. Each character is one glyph; a line feed
// is an ordinary character and breaks no line.
class FTGLString
{
public:
    // The font at that size on a 512 atlas; the text starts as "Hello World".
    FTGLString(const std::string& fontPath, float size);
    virtual ~FTGLString();

    FTGLString(const FTGLString&) = delete;
    FTGLString& operator=(const FTGLString&) = delete;

    // Draws the laid-out quads with the current program (shader path only).
    virtual void render();
    // Invalid UTF-8 is skipped a sequence at a time.
    virtual void setText(const std::string& utf8);
    virtual void setText(const std::wstring& text);
    virtual std::wstring& getWideText();
    virtual const std::wstring& getWideText() const;
    virtual std::string getText() const;

    // A copy of the font's atlas texture.
    Tex getAtlasTexture() const;

    // Lays the text out from the pen in the colour, appending to the buffer and, when given, growing
    // the box around every quad. Characters without a glyph add nothing.
    static void layoutText(FTGLFontDataShared& font, const std::wstring& text, const kelmColor4f& colour,
                           Vector pen, TextVertexBuffer& buffer, BoundingBox* box);

    const BoundingBox& getBoundingBox() const { return boundingBox; }
    // The minimum corner and the size as fractions of the render target's width and height.
    const Vector& getTextPosition() const { return textPosition; }
    const std::array<float, 2>& getTextSize() const { return textSize; }
    const TextVertexBuffer& getVertexBuffer() const { return *vertexBuffer; }
    const std::shared_ptr<FTGLFontDataShared>& getFont() const { return fontShared; }
    const kelmColor4f& getColor() const { return color; }

private:
    std::wstring text;
    std::unique_ptr<TextVertexBuffer> vertexBuffer;
    std::shared_ptr<FTGLFontDataShared> fontShared;
    BoundingBox boundingBox;
    Vector textPosition;
    std::array<float, 2> textSize{0, 0};
    kelmColor4f color; // white
};

} // namespace Kelm
