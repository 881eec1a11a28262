#include "gui/FTGLFontDataShared.h"

#include "gui/GlyphAtlas.h"
#include "gui/TextureFont.h"

namespace Kelm
{

FTGLFontDataShared::FTGLFontDataShared() = default;

FTGLFontDataShared::~FTGLFontDataShared()
{
    const GLuint atlasName = textureAtlas != nullptr ? textureAtlas->getGLTexture() : 0;
    // The atlas deletes its GL texture; the engine texture must not delete it again.
    textureAtlas.reset();
    textureFont.reset();
    if (const auto data = atlasTex.getTexDataShared(); data != nullptr && atlasName != 0 && data->glTex == atlasName)
        data->setGLTex(0);
}

} // namespace Kelm
