/*
 * Keeps a process-wide cache of glyph-atlas fonts, keyed by size, file path and atlas size, so
 * each combination is rasterised once. On a miss, loadFont lays the glyphs out in a new atlas and
 * turns the whole atlas into a distance map. When a window exists, it also uploads the atlas and
 * wraps its GL texture in an engine Tex. Glyphs placed after that arrive through the font's
 * placement callback and are distance-mapped one region at a time. The cache starts lazily on
 * first load and is emptied by init or dropped by shutdown; fonts handed out stay alive while a
 * caller holds them.
 */
#include "gui/ManagerFTGLFont.h"

#include "core/ManagerWindowing.h"
#include "gui/DistanceMap.h"
#include "gui/FTGLFontDataShared.h"
#include "gui/GlyphAtlas.h"
#include "gui/TextureFont.h"

#include <fmt/core.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <source_location>
#include <sstream>
#include <unordered_map>

namespace Kelm
{

namespace
{

using FontCache = std::unordered_map<std::string, std::shared_ptr<FTGLFontDataShared>>;

// Null while the manager is not initialised.
std::unique_ptr<FontCache> cache;

// The default argument is evaluated where the function is called, so the message names the caller
// (loadFont) rather than this helper.
void warnAtlasTooSmall(const std::source_location& at = std::source_location::current())
{
    fmt::print("WARNING: Failed to load all characters for font. Texture Atlas Size must be enlarged..."
               "{:s}:{:s}:{:d}...\nPress ENTER to continue...\n",
               at.file_name(), at.function_name(), at.line());
    // The prompt is flushed before blocking on getchar, which waits for a line or end of input.
    std::fflush(stdout);
    (void)std::getchar();
}

// An engine texture around the atlas's GL texture, which stays the atlas's to delete.
Tex atlasTexture(const std::string& fontPath, float size, const GlyphAtlas& atlas)
{
    std::ostringstream name;
    name << "SDM Atlas Tex: " << fontPath << " size " << size << "...";
    // The texture is square, with the atlas height used for both sides, and holds one red byte per
    // texel.
    const auto side = static_cast<int>(atlas.getHeight());
    auto data = std::make_shared<TexDataShared>(name.str(), side, side, false, GL_RED, GL_RED, GL_UNSIGNED_BYTE);
    data->dimensionality = GL_TEXTURE_2D;
    data->setWidthHeight(side, side);
    // The texture adopts the atlas's existing GL name and is marked loaded, so nothing is read
    // from a file.
    data->setGLTex(atlas.getGLTexture());
    data->isLoaded = true;
    Tex texture(std::move(data));
    texture.setMagFilter(GL_LINEAR);
    texture.setMinFilter(GL_LINEAR);
    texture.setWrapS(GL_CLAMP_TO_EDGE);
    texture.setWrapT(GL_CLAMP_TO_EDGE);
    return texture;
}

// A glyph placed after the atlas was distance-mapped: its coverage becomes a distance map too,
// computed as if nothing stood around it, and the texture is sent again.
void distanceMapLateGlyph(GlyphAtlas& atlas, const GlyphAtlas::Region& region)
{
    // The glyph is padded by distanceMapSpread texels of zero coverage on every side, so the map
    // can spread outward before its inner part is cut back out. With a margin m, a 40 x 50 region
    // becomes a (40 + 2m) x (50 + 2m) buffer.
    const auto margin = static_cast<std::size_t>(distanceMapSpread);
    const auto width = static_cast<std::size_t>(region.width) + 2 * margin;
    const auto height = static_cast<std::size_t>(region.height) + 2 * margin;
    std::vector<std::uint8_t> coverage(width * height, 0);
    auto& bytes = atlas.getData();
    // Byte index of the region's first texel in the given row, with atlas rows getWidth() bytes
    // long and one byte per texel.
    const auto rowOf = [&](int row) { return static_cast<std::size_t>(region.y + row) * atlas.getWidth() + region.x; };
    for (int row = 0; row < region.height; ++row)
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(rowOf(row)), region.width,
                    coverage.begin() + static_cast<std::ptrdiff_t>((row + margin) * width + margin));
    const auto map = makeDistanceMap(coverage.data(), width, height);
    // Only the region's own texels are written back; the margin of the map is dropped, so the
    // neighbouring glyphs stay untouched.
    for (int row = 0; row < region.height; ++row)
        std::copy_n(map.begin() + static_cast<std::ptrdiff_t>((row + margin) * width + margin), region.width,
                    bytes.begin() + static_cast<std::ptrdiff_t>(rowOf(row)));
    // The texture is re-sent only when it was created and a GL context still exists; otherwise
    // only the CPU bytes change.
    if (atlas.getGLTexture() != 0 && ManagerWindowing::windowExists())
        atlas.upload();
}

} // namespace

const std::wstring& ManagerFTGLFont::builtInGlyphs()
{
    static const std::wstring glyphs =
        L"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTU\nVWXYZ`~!@#$%^&*()_+-=\\|[]{};:'\",<>./?";
    return glyphs;
}

// The size is rounded to two decimals, so 72.0 and 72.004 give the same key "72.00" + path + atlas
// size and share one font.
std::string ManagerFTGLFont::cacheKey(const std::string& fontPath, float size, std::size_t atlasSize)
{
    return fmt::format("{:.2f}{:s}{:d}", size, fontPath, atlasSize);
}

void ManagerFTGLFont::init()
{
    // Clearing drops only the cache's references: fonts still held elsewhere live on.
    if (cache)
        cache->clear();
    else
        cache = std::make_unique<FontCache>();
}

void ManagerFTGLFont::shutdown() { cache.reset(); }

bool ManagerFTGLFont::isInitialized() { return cache != nullptr; }

std::shared_ptr<FTGLFontDataShared> ManagerFTGLFont::loadFont(const std::string& fontPath, float size,
                                                              std::size_t atlasSize)
{
    return loadFont(fontPath, size, builtInGlyphs(), atlasSize);
}

std::shared_ptr<FTGLFontDataShared> ManagerFTGLFont::loadFont(const std::string& fontPath, float size,
                                                              const std::wstring& glyphs, std::size_t atlasSize)
{
    // Loading starts the cache if no one has done so yet.
    if (!isInitialized())
        init();
    const std::string key = cacheKey(fontPath, size, atlasSize);
    // A hit returns the shared font and prints nothing.
    if (const auto found = cache->find(key); found != cache->end())
        return found->second;

    auto font = std::make_shared<FTGLFontDataShared>();
    font->textureAtlas = std::make_unique<GlyphAtlas>(atlasSize);
    GlyphAtlas& atlas = *font->textureAtlas;
    font->textureFont = TextureFont::fromFile(atlas, size, fontPath);
    // The warning covers both a file that cannot be opened (null font) and glyphs that did not all
    // fit (a non-zero result). Loading carries on either way, and the font is cached as it is.
    if (font->textureFont == nullptr || font->textureFont->loadGlyphs(glyphs) != 0)
        warnAtlasTooSmall();

    // The whole atlas, including every glyph placed so far, is replaced by its distance map before
    // any upload.
    auto map = makeDistanceMap(atlas.getData().data(), atlas.getWidth(), atlas.getHeight());
    std::cout << "Generated distance map for" << static_cast<const void*>(font.get()) << "\n";
    atlas.getData() = std::move(map);

    // Without a GL context the glyphs are still laid out; only the texture is missing.
    if (ManagerWindowing::windowExists())
    {
        atlas.upload();
        font->atlasTex = atlasTexture(fontPath, size, atlas);
    }
    // The callback keeps a reference to the atlas owned by the same font object, so glyphs asked
    // for later get mapped as they are placed.
    if (font->textureFont != nullptr)
    {
        font->textureFont->setAtlas(atlas);
        font->textureFont->setOnGlyphPlaced([&atlas](const GlyphAtlas::Region& region) {
            distanceMapLateGlyph(atlas, region);
        });
    }
    cache->emplace(key, font);
    return font;
}

} // namespace Kelm
