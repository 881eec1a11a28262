/*
 * Loads a FreeType face at a pixel size and rasterises glyphs on demand into a shared GlyphAtlas,
 * caching each glyph's metrics and atlas texture coordinates by codepoint. fromFile sets up the
 * library and face and returns null on any failure; the constructor reads line metrics from the
 * sized face. getGlyph and loadGlyphs check the loaded cache and the set of codepoints the face
 * lacks before calling loadGlyph. A codepoint is therefore rasterised once, unless the atlas was
 * full; that case is not remembered and is retried on the next request. onGlyphPlaced, when set,
 * is told of each bitmap copied into the atlas.
 */
#include "gui/TextureFont.h"

#include "gui/GlyphAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

namespace Kelm
{

namespace
{

// FreeType gives metrics in 26.6 fixed point; multiplying by 1/64 gives pixels, so an advance of
// 448 becomes 7.
constexpr float fromFixed26Dot6 = 1.0f / 64.0f;
// One texel between packed glyphs keeps linear filtering from blending neighbours.
constexpr int gap = 1;

} // namespace

// The library and face live as long as the font: glyphs load on demand.
struct TextureFont::FreeType
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~FreeType()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

std::unique_ptr<TextureFont> TextureFont::fromFile(GlyphAtlas& atlas, float size, const std::string& path)
{
    // On an early return freeType is destroyed, and its destructor frees whichever of face and
    // library were created.
    auto freeType = std::make_unique<FreeType>();
    if (FT_Init_FreeType(&freeType->library) != 0)
        return nullptr;
    if (FT_New_Face(freeType->library, path.c_str(), 0, &freeType->face) != 0)
        return nullptr;
    if (FT_Select_Charmap(freeType->face, FT_ENCODING_UNICODE) != 0)
        return nullptr;
    // The size in 26.6 at 72 dpi makes one point one pixel: size 13.5 gives 864; a size that
    // rounds to 0 or less is refused.
    const auto em = static_cast<FT_F26Dot6>(std::lround(size * 64.0f));
    if (em <= 0 || FT_Set_Char_Size(freeType->face, em, 0, 72, 72) != 0)
        return nullptr;
    return std::unique_ptr<TextureFont>(new TextureFont(atlas, size, std::move(freeType)));
}

TextureFont::TextureFont(GlyphAtlas& glyphAtlas, float fontSize, std::unique_ptr<FreeType> ft)
    : atlas(&glyphAtlas), size(fontSize), freeType(std::move(ft))
{
    const FT_Size_Metrics& metrics = freeType->face->size->metrics;
    ascender = static_cast<float>(metrics.ascender) * fromFixed26Dot6;
    descender = static_cast<float>(metrics.descender) * fromFixed26Dot6;
    lineHeight = static_cast<float>(metrics.height) * fromFixed26Dot6;
}

TextureFont::~TextureFont() = default;

TextureFont::LoadResult TextureFont::loadGlyph(wchar_t codepoint)
{
    FT_Face face = freeType->face;
    const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(codepoint));
    // Index 0 means the face has no glyph for the codepoint, which the caller remembers in
    // withoutGlyph.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0)
        return LoadResult::noGlyph;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;

    TextureGlyph glyph;
    glyph.codepoint = codepoint;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.offsetX = slot->bitmap_left;
    glyph.offsetY = slot->bitmap_top;
    glyph.advanceX = static_cast<float>(slot->advance.x) * fromFixed26Dot6;
    glyph.advanceY = static_cast<float>(slot->advance.y) * fromFixed26Dot6;
    // Blank glyphs such as a space keep their advance but take no atlas space and get no texture
    // coordinates here.
    if (glyph.width > 0 && glyph.height > 0)
    {
        // One extra texel in each direction leaves the gap after the bitmap; only width by height
        // is written and mapped.
        const auto region = atlas->getRegion(glyph.width + gap, glyph.height + gap);
        if (!region)
            return LoadResult::atlasFull;
        const GlyphAtlas::Region bitmapRegion{region->x, region->y, glyph.width, glyph.height};
        // Rows run top to bottom in both; a negative pitch only says where the top row is.
        const std::uint8_t* top = bitmap.buffer;
        if (bitmap.pitch < 0)
            top -= static_cast<std::ptrdiff_t>(bitmap.pitch) * (static_cast<int>(bitmap.rows) - 1);
        atlas->setRegion(bitmapRegion, top, static_cast<std::size_t>(std::abs(bitmap.pitch)));
        if (onGlyphPlaced)
            onGlyphPlaced(bitmapRegion);
        const auto width = static_cast<float>(atlas->getWidth());
        const auto height = static_cast<float>(atlas->getHeight());
        // Coordinates are normalised by the atlas size: x 64 in an atlas 512 wide gives s0 0.125.
        glyph.s0 = static_cast<float>(bitmapRegion.x) / width;
        glyph.t0 = static_cast<float>(bitmapRegion.y) / height;
        glyph.s1 = static_cast<float>(bitmapRegion.x + bitmapRegion.width) / width;
        glyph.t1 = static_cast<float>(bitmapRegion.y + bitmapRegion.height) / height;
    }
    glyphs.emplace(codepoint, glyph);
    return LoadResult::loaded;
}

std::size_t TextureFont::loadGlyphs(std::wstring_view text)
{
    std::size_t missing = 0;
    for (const wchar_t codepoint : text)
    {
        if (glyphs.contains(codepoint) || withoutGlyph.contains(codepoint))
            continue;
        switch (loadGlyph(codepoint))
        {
        case LoadResult::loaded: break;
        case LoadResult::noGlyph: withoutGlyph.insert(codepoint); break;
        // Not added to withoutGlyph, so a later request tries this codepoint again; the count
        // tells the caller how many are missing.
        case LoadResult::atlasFull: ++missing; break;
        }
    }
    return missing;
}

const TextureGlyph* TextureFont::getGlyph(wchar_t codepoint)
{
    if (const auto found = glyphs.find(codepoint); found != glyphs.end())
        return &found->second;
    if (withoutGlyph.contains(codepoint))
        return nullptr;
    (void)loadGlyphs(std::wstring_view(&codepoint, 1));
    const auto found = glyphs.find(codepoint);
    return found == glyphs.end() ? nullptr : &found->second;
}

float TextureFont::getKerning(wchar_t previous, wchar_t current) const
{
    FT_Face face = freeType->face;
    if (!FT_HAS_KERNING(face))
        return 0.0f;
    FT_Vector kerning{};
    const FT_UInt left = FT_Get_Char_Index(face, static_cast<FT_ULong>(previous));
    const FT_UInt right = FT_Get_Char_Index(face, static_cast<FT_ULong>(current));
    // Unfitted kerning keeps the unrounded value at this size, returned in pixels; a codepoint the
    // face lacks or a failed lookup gives 0.
    if (left == 0 || right == 0 || FT_Get_Kerning(face, left, right, FT_KERNING_UNFITTED, &kerning) != 0)
        return 0.0f;
    return static_cast<float>(kerning.x) * fromFixed26Dot6;
}

} // namespace Kelm
