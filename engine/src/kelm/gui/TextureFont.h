#pragma once

#include "gui/GlyphAtlas.h"
#include "gui/TextureGlyph.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace Kelm
{

// Glyphs of one font file at one size, rasterised by FreeType on first use into a glyph atlas.
// The size is the font's em in pixels (points at 72 dpi); outlines are not hinted, so advances keep
// their fractions and the bitmaps scale evenly.
class TextureFont
{
public:
    // Null when FreeType cannot open the file as a font or set the size.
    static std::unique_ptr<TextureFont> fromFile(GlyphAtlas& atlas, float size, const std::string& path);
    ~TextureFont();

    TextureFont(const TextureFont&) = delete;
    TextureFont& operator=(const TextureFont&) = delete;

    // Loads every glyph of the text not loaded yet; returns how many found no room in the atlas.
    // Characters the font has no glyph for are not counted: they have none to place.
    std::size_t loadGlyphs(std::wstring_view text);
    // The glyph of a character, loaded now if needed; null when the font has no glyph for it or the
    // atlas has no room left.
    const TextureGlyph* getGlyph(wchar_t codepoint);
    // Horizontal kerning in pixels of the pair (previous, current); 0 for fonts without kerning.
    float getKerning(wchar_t previous, wchar_t current) const;

    float getSize() const { return size; }
    // Distance from the baseline up to the highest and down (negative) to the lowest point, and the
    // distance between baselines, in pixels.
    float getAscender() const { return ascender; }
    float getDescender() const { return descender; }
    float getLineHeight() const { return lineHeight; }
    // How many glyphs are loaded.
    std::size_t getGlyphCount() const { return glyphs.size(); }

    GlyphAtlas& getAtlas() const { return *atlas; }
    void setAtlas(GlyphAtlas& newAtlas) { atlas = &newAtlas; }
    // Called with the atlas region of each glyph bitmap placed from now on.
    void setOnGlyphPlaced(std::function<void(const GlyphAtlas::Region&)> callback) { onGlyphPlaced = std::move(callback); }

private:
    struct FreeType;

    TextureFont(GlyphAtlas& atlas, float size, std::unique_ptr<FreeType> freeType);

    enum class LoadResult
    {
        loaded,
        noGlyph,
        atlasFull
    };
    LoadResult loadGlyph(wchar_t codepoint);

    GlyphAtlas* atlas;
    float size;
    float ascender = 0;
    float descender = 0;
    float lineHeight = 0;
    std::unique_ptr<FreeType> freeType;
    std::map<wchar_t, TextureGlyph> glyphs;
    std::set<wchar_t> withoutGlyph;
    std::function<void(const GlyphAtlas::Region&)> onGlyphPlaced;
};

} // namespace Kelm
