/*
 * Builds textured glyph quads for one line of text into a vertex buffer and measures them. The
 * constructor loads the shared font through ManagerFTGLFont and lays out a default string. setText
 * clears the buffer, lays the new text out from the origin while growing the bounding box, and
 * then turns the box into fractions of the render target. render draws whatever the buffer holds.
 * layoutText is static and takes the font, buffer and box as arguments, so it touches no member
 * state.
 */
#include "gui/FTGLString.h"

#include "core/KelmUtils.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gui/FTGLFontDataShared.h"
#include "gui/ManagerFTGLFont.h"
#include "gui/TextVertexBuffer.h"
#include "gui/TextureFont.h"

#include <boost/locale/encoding_utf.hpp>
#include <fmt/core.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <source_location>

namespace Kelm
{

namespace
{

constexpr std::size_t stringAtlasSize = 512;
// Nine floats per vertex, three position, two texture and four colour, matching the layout of the
// vertices array in layoutText.
constexpr const char* textVertexFormat = "VertexPosition:3f,VertexTexCoord:2f,VertexColor:4f";

std::wstring wideFromUtf8(const std::string& utf8)
{
    return boost::locale::conv::utf_to_utf<wchar_t>(utf8, boost::locale::conv::skip);
}

std::string utf8FromWide(const std::wstring& wide)
{
    return boost::locale::conv::utf_to_utf<char>(wide, boost::locale::conv::skip);
}

} // namespace

FTGLString::FTGLString(const std::string& fontPath, float size)
    : vertexBuffer(std::make_unique<TextVertexBuffer>(textVertexFormat)),
      fontShared(ManagerFTGLFont::loadFont(fontPath, size, stringAtlasSize))
{
    text = L"Hello World";
    // This initial layout uses a fixed colour rather than color and passes no box, so boundingBox,
    // textSize and textPosition keep their starting values until setText runs.
    layoutText(*fontShared, text, kelmColor4f(0.7f, 0.6f, 1.0f, 1.0f), Vector(0, 0, 0), *vertexBuffer, nullptr);
}

FTGLString::~FTGLString() = default;

void FTGLString::layoutText(FTGLFontDataShared& font, const std::wstring& text, const kelmColor4f& colour, Vector pen,
                            TextVertexBuffer& buffer, BoundingBox* box)
{
    TextureFont* textureFont = font.getTextureFont();
    // A font that failed to load leaves the buffer unchanged.
    if (textureFont == nullptr)
        return;
    // Two triangles over the corners in the order top-left, bottom-left, bottom-right, top-right.
    static constexpr std::uint32_t quadIndices[] = {0, 1, 2, 0, 2, 3};
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        const TextureGlyph* glyph = textureFont->getGlyph(text[i]);
        if (glyph == nullptr)
            continue;
        // The kerning pair uses the previous character even when that character had no glyph.
        if (i > 0)
            pen.x += textureFont->getKerning(text[i - 1], text[i]);
        // Corners on whole pixels, truncated toward zero.
        const auto x0 = static_cast<float>(static_cast<int>(pen.x + static_cast<float>(glyph->offsetX)));
        const auto y0 = static_cast<float>(static_cast<int>(pen.y + static_cast<float>(glyph->offsetY)));
        // x1 is truncated again after the width is added, so a fractional width is dropped too: x0
        // = 4 plus a width of 7.6 gives 11.
        const auto x1 = static_cast<float>(static_cast<int>(x0 + static_cast<float>(glyph->width)));
        // y0 is the top corner and y1 = y0 - height is the bottom, since y points up.
        const auto y1 = static_cast<float>(static_cast<int>(y0 - static_cast<float>(glyph->height)));
        const float r = colour.r, g = colour.g, b = colour.b, a = colour.a;
        const float vertices[] = {
            x0, y0, 0, glyph->s0, glyph->t0, r, g, b, a, //
            x0, y1, 0, glyph->s0, glyph->t1, r, g, b, a, //
            x1, y1, 0, glyph->s1, glyph->t1, r, g, b, a, //
            x1, y0, 0, glyph->s1, glyph->t0, r, g, b, a,
        };
        buffer.pushBack(vertices, quadIndices);
        // The advance is added unrounded, so fractions build up in the pen even though the corners
        // are truncated.
        pen.x += glyph->advanceX;
        if (box != nullptr)
        {
            // The bottom-left and top-right corners are enough to cover the quad.
            box->expandToInclude(Vector(x0, y1, 0));
            box->expandToInclude(Vector(x1, y0, 0));
        }
    }
}

void FTGLString::setText(const std::string& utf8) { setText(wideFromUtf8(utf8)); }

void FTGLString::setText(const std::wstring& newText)
{
    text = newText;
    vertexBuffer->clear();
    // The box always holds the pen's origin.
    boundingBox.setLengthsAndCenter(Vector(0, 0, 0), Vector(0, 0, 0));
    layoutText(*fontShared, text, color, Vector(0, 0, 0), *vertexBuffer, &boundingBox);

    const Vector lengths = boundingBox.getLengths();
    const auto width = static_cast<float>(ManagerWindowing::getRenderTargetWidth());
    const auto height = static_cast<float>(ManagerWindowing::getRenderTargetHeight());
    // Without a render target the fractions cannot be formed; the last ones stay.
    if (width <= 0 || height <= 0)
        return;
    // For example, a 200 by 30 box on an 800 by 600 target gives a size of 0.25 by 0.05.
    textSize = {lengths.x / width, lengths.y / height};
    const Vector centre = (boundingBox.getMin() + boundingBox.getMax()) * 0.5f;
    // The centre fraction minus half the size is the minimum corner as a fraction.
    textPosition = Vector(centre.x / width - textSize[0] / 2, centre.y / height - textSize[1] / 2, 0);
}

std::wstring& FTGLString::getWideText() { return text; }

const std::wstring& FTGLString::getWideText() const { return text; }

std::string FTGLString::getText() const { return utf8FromWide(text); }

void FTGLString::render()
{
    printOpenGLErrors(63528, nullptr, glErrorLocation());
    vertexBuffer->render(GL_TRIANGLES);
    printOpenGLErrors(63528, nullptr, glErrorLocation());
}

Tex FTGLString::getAtlasTexture() const
{
    if (fontShared == nullptr)
    {
        // A string without a font is fatal: the message carries a location string, and stdout is
        // flushed before the abort so the message is not lost.
        fmt::print("ERROR: {:s}...\n   FTGLString has nullptr fontShared, cannot getAtlasTexture!\n"
                   "   Gonna crash here for your callstack convenience\n",
                   sourceLocationToString());
        std::fflush(stdout);
        std::abort();
    }
    // Returns a copy of the handle held in the shared font data.
    return fontShared->atlasTex;
}

} // namespace Kelm
