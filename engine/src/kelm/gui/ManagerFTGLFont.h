#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace Kelm
{

class FTGLFontDataShared;

// The process-wide cache of fonts for text in the scene: each font file, size (to two decimals)
// and atlas size is rasterised, distance-mapped and uploaded once, and shared by every string that
// asks for it. It starts on first use; the engine's shutdown empties it, and fonts still held by a
// string live on until the string lets go.
class ManagerFTGLFont
{
public:
    // The engine's glyph set: 95 characters, a line feed after "U" and no space.
    static const std::wstring& builtInGlyphs();

    static std::shared_ptr<FTGLFontDataShared> loadFont(const std::string& fontPath, float size,
                                                        std::size_t atlasSize);
    static std::shared_ptr<FTGLFontDataShared> loadFont(const std::string& fontPath, float size,
                                                        const std::wstring& glyphs, std::size_t atlasSize);
    // A fresh, empty cache.
    static void init();
    static void shutdown();
    static bool isInitialized();
    // "72.00" + path + "512": two decimals of the size, the path and the atlas size, nothing between.
    static std::string cacheKey(const std::string& fontPath, float size, std::size_t atlasSize);
};

} // namespace Kelm
