/*
 * Tests the font cache: the key format and glyph set, what one load puts into OpenGL, sharing
 * between requests, lifetime across shutdown, the warning path, and distance mapping of a glyph
 * placed later. The fixture needs an X display and a GL window, and it shuts the cache down before
 * and after each test, so every test starts from an empty cache.
 */
#include "gui/ManagerFTGLFont.h"

#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/StdoutToStderr.h"
#include "gui/DistanceMap.h"
#include "gui/FTGLFontDataShared.h"
#include "gui/GlyphAtlas.h"
#include "gui/TextureFont.h"
#include "gl/ManagerTex.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <sstream>

namespace Kelm
{
namespace
{


// The pointer is formatted the same way loadFont prints it, so the expected log line can be built.
std::string addressText(const void* pointer)
{
    std::ostringstream text;
    text << pointer;
    return text.str();
}

class FontCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        window.emplace("2.1");
        ASSERT_TRUE(window->ok()) << window->startupOutput;
        // Dropping any cache left over from an earlier test makes the first load here a real miss.
        ManagerFTGLFont::shutdown();
        // The texture manager, whose default texture a font's handle starts as, is made quietly.
        (void)test::captured([] { (void)ManagerTex::getDefaultTexture(); });
    }
    void TearDown() override
    {
        ManagerFTGLFont::shutdown();
        window.reset();
    }

    std::optional<test::GLTestWindow> window;
};

TEST(FontCacheKey, SizeWithTwoDecimalsThenPathThenAtlasSize)
{
    EXPECT_EQ(ManagerFTGLFont::cacheKey("/fonts/cour.ttf", 72.0f, 512), "72.00/fonts/cour.ttf512");
    // 72.004 rounds to "72.00", the same key as 72.0.
    EXPECT_EQ(ManagerFTGLFont::cacheKey("/fonts/cour.ttf", 72.004f, 512), "72.00/fonts/cour.ttf512");
    EXPECT_EQ(ManagerFTGLFont::cacheKey("f", 9.5f, 1024), "9.50f1024");
    EXPECT_EQ(ManagerFTGLFont::builtInGlyphs().size(), 95u);
    EXPECT_EQ(ManagerFTGLFont::builtInGlyphs().find(L' '), std::wstring::npos);
    // The line feed sits directly after 'U', and there is no space in the set.
    EXPECT_EQ(ManagerFTGLFont::builtInGlyphs().find(L'\n'), ManagerFTGLFont::builtInGlyphs().find(L'U') + 1);
}

TEST_F(FontCache, TheGlyphSetFitsA512RedAtlasThatIsDistanceMappedAndUploaded)
{
    std::shared_ptr<FTGLFontDataShared> font;
    const std::string out = test::captured(
        [&] { font = ManagerFTGLFont::loadFont(test::courierFontPath(), 72.0f, 512); });
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(out, "Generated distance map for" + addressText(font.get()) + "\n");
    ASSERT_NE(font->getTextureFont(), nullptr);
    // 95 characters minus the line feed leave 94 glyphs.
    EXPECT_EQ(font->getTextureFont()->getGlyphCount(), 94u); // the line feed has no glyph

    const auto data = font->atlasTex.getTexDataShared();
    ASSERT_NE(data, nullptr);
    // The float 72 streams as "72", with no decimals, in the texture's name.
    EXPECT_EQ(data->fileName, "SDM Atlas Tex: " + test::courierFontPath() + " size 72...");
    EXPECT_EQ(data->width, 512);
    EXPECT_EQ(data->height, 512);
    EXPECT_EQ(data->internalFormat, GL_RED);
    EXPECT_EQ(data->format, GL_RED);
    EXPECT_EQ(font->atlasTex.getWrapS(), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(font->atlasTex.getMinFilter(), GL_LINEAR);
    const GLuint name = font->getTextureAtlas()->getGLTexture();
    ASSERT_NE(name, 0u);
    EXPECT_EQ(data->getGLTex(), name);

    // What OpenGL holds: 512 x 512, one red channel, and the distance map's bytes.
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0, height = 0, redBits = 0, greenBits = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_RED_SIZE, &redBits);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_GREEN_SIZE, &greenBits);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 512);
    EXPECT_EQ(redBits, 8);
    EXPECT_EQ(greenBits, 0);
    std::vector<std::uint8_t> uploaded(512 * 512);
    // Rows are read back tightly packed, one byte per texel, to compare them directly with the
    // atlas's byte vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, uploaded.data());
    EXPECT_EQ(uploaded, font->getTextureAtlas()->getData());

    // Inside a glyph the map is high, outside low: the middle of the bar of "|" and of the hole of "O".
    const auto middle = [&](wchar_t letter) {
        const TextureGlyph* glyph = font->getTextureFont()->getGlyph(letter);
        // The glyph's texture-coordinate rectangle is scaled by the 512-texel side to find its
        // central texel.
        const int x = int((glyph->s0 + glyph->s1) / 2 * 512);
        const int y = int((glyph->t0 + glyph->t1) / 2 * 512);
        return uploaded[static_cast<std::size_t>(y * 512 + x)];
    };
    // The centre of '|' lies on ink, so its map value is above the midpoint; the centre of 'O' is
    // its empty hole, so it is below.
    EXPECT_GT(middle(L'|'), 128);
    EXPECT_LT(middle(L'O'), 128);
}

TEST_F(FontCache, SizesEqualToTwoDecimalsShareAnEntryOtherAtlasSizesDoNot)
{
    (void)test::captured([] { (void)ManagerFTGLFont::loadFont(test::courierFontPath(), 72.0f, 512); });
    std::shared_ptr<FTGLFontDataShared> first, same, larger;
    const std::string out = test::captured([&] {
        first = ManagerFTGLFont::loadFont(test::courierFontPath(), 72.0f, 512);
        same = ManagerFTGLFont::loadFont(test::courierFontPath(), 72.004f, 512);
    });
    EXPECT_EQ(out, ""); // a cache hit says nothing
    EXPECT_EQ(first, same);
    (void)test::captured([&] { larger = ManagerFTGLFont::loadFont(test::courierFontPath(), 72.0f, 1024); });
    // A different atlas size is a different key, so it gets a separate font with its own 1024-wide
    // texture.
    EXPECT_NE(larger, first);
    EXPECT_EQ(larger->getTextureAtlas()->getWidth(), 1024u);
    EXPECT_EQ(larger->atlasTex.getTexDataShared()->width, 1024);
}

TEST_F(FontCache, AHeldFontOutlivesShutdownAndTheNextLoadMakesANewOne)
{
    std::shared_ptr<FTGLFontDataShared> held;
    (void)test::captured([&] { held = ManagerFTGLFont::loadFont(test::courierFontPath(), 40.0f, 512); });
    // This copy holds the engine texture's shared data but not the font, so it shows what happens
    // to the texture after the font goes.
    const Tex atlasTexture = held->atlasTex;
    const GLuint name = held->getTextureAtlas()->getGLTexture();
    ManagerFTGLFont::shutdown();
    EXPECT_FALSE(ManagerFTGLFont::isInitialized());
    ASSERT_NE(held->getTextureFont(), nullptr);
    EXPECT_NE(held->getTextureFont()->getGlyph(L'A'), nullptr);
    EXPECT_TRUE(glIsTexture(name));

    std::shared_ptr<FTGLFontDataShared> again;
    const std::string out = test::captured(
        [&] { again = ManagerFTGLFont::loadFont(test::courierFontPath(), 40.0f, 512); });
    // Shutdown emptied the cache, so the same request builds and maps a new font.
    EXPECT_NE(again, held);
    EXPECT_NE(out.find("Generated distance map for"), std::string::npos);

    // The last holder lets go: the atlas deletes its texture, and the engine texture forgets it.
    held.reset();
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(atlasTexture.getTexDataShared()->glTex, 0u);
}

TEST_F(FontCache, AnAtlasTooSmallOrAMissingFileWarnsWaitsAndStillGivesAFont)
{
    // With stdin redirected, the warning's ENTER prompt does not wait for a person.
    testing::readStdinFromNowhere();
    const std::string warning = "WARNING: Failed to load all characters for font. Texture Atlas Size must be "
                                "enlarged...";
    std::shared_ptr<FTGLFontDataShared> cramped, missing;
    // A 64-texel atlas cannot hold every 72-pixel glyph; some still fit, so the font has glyphs.
    const std::string small = test::captured(
        [&] { cramped = ManagerFTGLFont::loadFont(test::courierFontPath(), 72.0f, 64); });
    EXPECT_EQ(small.find(warning), 0u) << small;
    EXPECT_NE(small.find("ManagerFTGLFont.cpp"), std::string::npos) << small;
    // The warning and its prompt come before the distance-map line, because mapping follows the
    // warning.
    EXPECT_NE(small.find("...\nPress ENTER to continue...\nGenerated distance map for"), std::string::npos) << small;
    ASSERT_NE(cramped->getTextureFont(), nullptr);
    EXPECT_GT(cramped->getTextureFont()->getGlyphCount(), 0u);

    // A file that cannot be opened leaves no texture font, but the atlas is still made, mapped and
    // cached.
    const std::string none = test::captured([&] { missing = ManagerFTGLFont::loadFont("/nonexistent.ttf", 72, 512); });
    EXPECT_EQ(none.find(warning), 0u) << none;
    EXPECT_EQ(missing->getTextureFont(), nullptr);
    EXPECT_NE(missing->getTextureAtlas(), nullptr);
}

TEST_F(FontCache, AGlyphOutsideTheSetIsDistanceMappedWhenItArrives)
{
    std::shared_ptr<FTGLFontDataShared> font;
    (void)test::captured([&] { font = ManagerFTGLFont::loadFont(test::courierFontPath(), 72.0f, 512); });
    // This character is outside the loaded set, so asking for it places it now and triggers the
    // placement callback.
    const TextureGlyph* late = font->getTextureFont()->getGlyph(L'\x00c4'); // A with diaeresis
    ASSERT_NE(late, nullptr);
    ASSERT_GT(late->width, 0);
    // Its texels are the distance map of FreeType's own bitmap of it, standing alone.
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, test::courierFontPath().c_str(), 0, &face), 0);
    // 72 * 64 is 72 points in FreeType's 26.6 fixed point; at 72 dpi that is 72 pixels, matching
    // the font size.
    ASSERT_EQ(FT_Set_Char_Size(face, 72 * 64, 0, 72, 72), 0);
    ASSERT_EQ(FT_Load_Char(face, 0xC4, FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    ASSERT_EQ(int(bitmap.width), late->width);
    const int margin = int(distanceMapSpread);
    const int w = late->width + 2 * margin;
    const int h = late->height + 2 * margin;
    std::vector<std::uint8_t> alone(static_cast<std::size_t>(w * h), 0);
    // The expected value is built the same way the callback builds it: the glyph's bitmap inside a
    // zero margin of distanceMapSpread texels.
    for (int row = 0; row < late->height; ++row)
        for (int col = 0; col < late->width; ++col)
            alone[static_cast<std::size_t>((row + margin) * w + col + margin)] =
                bitmap.buffer[row * bitmap.pitch + col];
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    const auto expected = makeDistanceMap(alone.data(), static_cast<std::size_t>(w), static_cast<std::size_t>(h));
    const auto& bytes = font->getTextureAtlas()->getData();
    // Adding 0.5 rounds the glyph's texture coordinate to the nearest texel of the 512 atlas.
    const int x0 = int(late->s0 * 512 + 0.5f);
    const int y0 = int(late->t0 * 512 + 0.5f);
    int differing = 0;
    for (int row = 0; row < late->height; ++row)
        for (int col = 0; col < late->width; ++col)
            differing += bytes[static_cast<std::size_t>((y0 + row) * 512 + x0 + col)] !=
                         expected[static_cast<std::size_t>((row + margin) * w + col + margin)];
    // Every texel of the placed glyph must equal the map of the glyph drawn alone.
    EXPECT_EQ(differing, 0);
    // The texture was sent again with it.
    std::vector<std::uint8_t> uploaded(512 * 512);
    glBindTexture(GL_TEXTURE_2D, font->getTextureAtlas()->getGLTexture());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, uploaded.data());
    EXPECT_EQ(uploaded, bytes);
}

} // namespace
} // namespace Kelm
