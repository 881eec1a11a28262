#pragma once

#include "gl/Tex.h"

#include <memory>

namespace Kelm
{

class GlyphAtlas;
class TextureFont;

// One loaded font: its glyphs, the atlas they are packed into (holding a distance map) and an
// engine texture on the atlas's GL texture. Always held through a std::shared_ptr: by the font
// cache and by every text string drawn with it.
class FTGLFontDataShared
{
public:
    // The texture handle starts as the texture manager's default texture.
    FTGLFontDataShared();
    virtual ~FTGLFontDataShared();

    FTGLFontDataShared(const FTGLFontDataShared&) = delete;
    FTGLFontDataShared& operator=(const FTGLFontDataShared&) = delete;

    // Null when the font file could not be loaded.
    TextureFont* getTextureFont() const { return textureFont.get(); }
    GlyphAtlas* getTextureAtlas() const { return textureAtlas.get(); }

    // The atlas owns the GL texture that this handle's data names.
    Tex atlasTex;
    std::unique_ptr<TextureFont> textureFont;
    std::unique_ptr<GlyphAtlas> textureAtlas;
};

} // namespace Kelm
