/*
 * Checks TextureFont against FreeType itself. Each test opens a reference face of the same file
 * and size through the test helper, loads the same character with rendering and no hinting, and
 * compares it with what the font reports: metrics, atlas bytes, packing or kerning. Atlases 512,
 * 128 and 64 texels wide show fitting, overflow and a space that takes no room. The built-in glyph
 * set gives the packing workload.
 */
#include "gui/TextureFont.h"

#include "core/KelmGLTestSupport.h"
#include "gui/FreeTypeTestSupport.h"
#include "gui/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// The engine's built-in glyph set: 95 characters, a line feed after "U", no space.
const std::wstring glyphSet =
    L"abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTU\nVWXYZ`~!@#$%^&*()_+-=\\|[]{};:'\",<>./?";


using test::FreeTypeFace;

TEST(TextureFont, UnreadableFilesGiveNoFont)
{
    GlyphAtlas atlas(64);
    EXPECT_EQ(TextureFont::fromFile(atlas, 72, "/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(TextureFont::fromFile(atlas, 72, test::engineDataPath() + "README.md"), nullptr);
    // The file here is a readable font, so only the zero size makes this call fail.
    EXPECT_EQ(TextureFont::fromFile(atlas, 0, test::courierFontPath()), nullptr);
}

TEST(TextureFont, GlyphMetricsAndAtlasBytesAreFreeTypes)
{
    GlyphAtlas atlas(512);
    auto font = TextureFont::fromFile(atlas, 72, test::courierFontPath());
    ASSERT_NE(font, nullptr);
    const FreeTypeFace reference(test::courierFontPath(), 72);
    for (const wchar_t letter : std::wstring(L"Agj@|_~"))
    {
        SCOPED_TRACE(static_cast<char>(letter));
        const TextureGlyph* glyph = font->getGlyph(letter);
        ASSERT_NE(glyph, nullptr);
        // The reference loads with no hinting, as the font does, so bitmaps and advances must
        // match exactly rather than approximately.
        ASSERT_EQ(FT_Load_Char(reference.get(), static_cast<FT_ULong>(letter), FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
        const FT_GlyphSlot slot = reference.get()->glyph;
        EXPECT_EQ(glyph->width, static_cast<int>(slot->bitmap.width));
        EXPECT_EQ(glyph->height, static_cast<int>(slot->bitmap.rows));
        EXPECT_EQ(glyph->offsetX, slot->bitmap_left);
        EXPECT_EQ(glyph->offsetY, slot->bitmap_top);
        // FreeType advances are 26.6 fixed point, so dividing by 64 keeps the fraction: 2764
        // becomes 43.1875 pixels.
        EXPECT_FLOAT_EQ(glyph->advanceX, static_cast<float>(slot->advance.x) / 64.0f);
        // The texture corners frame exactly the bitmap's bytes.
        const int x0 = static_cast<int>(glyph->s0 * 512.0f + 0.5f);
        const int y0 = static_cast<int>(glyph->t0 * 512.0f + 0.5f);
        EXPECT_FLOAT_EQ((glyph->s1 - glyph->s0) * 512.0f, static_cast<float>(glyph->width));
        EXPECT_FLOAT_EQ((glyph->t1 - glyph->t0) * 512.0f, static_cast<float>(glyph->height));
        int differing = 0;
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
            for (unsigned col = 0; col < slot->bitmap.width; ++col)
                differing += atlas.getData()[(y0 + row) * 512 + x0 + col] !=
                             slot->bitmap.buffer[row * static_cast<unsigned>(slot->bitmap.pitch) + col];
        EXPECT_EQ(differing, 0);
    }
    // Monospaced: every advance is the same.
    EXPECT_FLOAT_EQ(font->getGlyph(L'i')->advanceX, font->getGlyph(L'W')->advanceX);
    EXPECT_FLOAT_EQ(font->getSize(), 72.0f);
}

TEST(TextureFont, TheGlyphSetFitsA512AtlasWithoutOverlapAndOverflowsA64One)
{
    const FreeTypeFace reference(test::courierFontPath(), 72);
    // The line feed is the one character of the set without a glyph.
    ASSERT_EQ(FT_Get_Char_Index(reference.get(), L'\n'), 0u);
    // The set's 95 characters, less the line feed, give the 94 characters that can be loaded.
    const std::size_t withGlyph = glyphSet.size() - 1;
    ASSERT_EQ(glyphSet.size(), 95u);

    GlyphAtlas large(512);
    auto font = TextureFont::fromFile(large, 72, test::courierFontPath());
    ASSERT_NE(font, nullptr);
    // A result of 0 means every one of the 94 glyphs found room in the 512 atlas.
    EXPECT_EQ(font->loadGlyphs(glyphSet), 0u);
    EXPECT_EQ(font->getGlyphCount(), withGlyph);
    EXPECT_EQ(font->getGlyph(L'\n'), nullptr);
    std::vector<const TextureGlyph*> placed;
    for (const wchar_t letter : glyphSet)
        if (const TextureGlyph* glyph = font->getGlyph(letter))
            placed.push_back(glyph);
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        const TextureGlyph& a = *placed[i];
        // Every glyph stays at least one texel inside the atlas edge, so its corners lie between
        // 1/512 and 511/512.
        EXPECT_GE(a.s0, 1.0f / 512.0f);
        EXPECT_GE(a.t0, 1.0f / 512.0f);
        EXPECT_LE(a.s1, 511.0f / 512.0f);
        EXPECT_LE(a.t1, 511.0f / 512.0f);
        for (std::size_t j = i + 1; j < placed.size(); ++j)
        {
            const TextureGlyph& b = *placed[j];
            // Two rectangles are apart when one lies wholly left of, right of, above or below the
            // other. A shared edge counts as apart.
            const bool apart = a.s1 <= b.s0 || b.s1 <= a.s0 || a.t1 <= b.t0 || b.t1 <= a.t0;
            EXPECT_TRUE(apart) << static_cast<char>(a.codepoint) << " overlaps " << static_cast<char>(b.codepoint);
        }
    }

    GlyphAtlas small(64);
    auto cramped = TextureFont::fromFile(small, 72, test::courierFontPath());
    ASSERT_NE(cramped, nullptr);
    const std::size_t missing = cramped->loadGlyphs(glyphSet);
    EXPECT_GT(missing, 0u);
    // Each of the 94 characters with a glyph is either loaded or counted as missing, never both
    // and never dropped.
    EXPECT_EQ(missing + cramped->getGlyphCount(), withGlyph);
    // Asking again counts the same glyphs again: they are still not there.
    EXPECT_EQ(cramped->loadGlyphs(glyphSet), missing);
}

TEST(TextureFont, LookUpLoadsACharacterOutsideTheSetAndTheSpaceTakesNoRoom)
{
    GlyphAtlas atlas(128);
    auto font = TextureFont::fromFile(atlas, 24, test::courierFontPath());
    ASSERT_NE(font, nullptr);
    const FreeTypeFace reference(test::courierFontPath(), 24);
    ASSERT_EQ(FT_Load_Char(reference.get(), L' ', FT_LOAD_NO_HINTING), 0);
    const TextureGlyph* space = font->getGlyph(L' ');
    ASSERT_NE(space, nullptr);
    // The space has an empty bitmap, so it takes no atlas area. It still counts as a loaded glyph
    // and keeps its advance.
    EXPECT_EQ(space->width * space->height, 0);
    EXPECT_FLOAT_EQ(space->advanceX, static_cast<float>(reference.get()->glyph->advance.x) / 64.0f);
    EXPECT_EQ(font->getGlyphCount(), 1u);
    // A character the font lacks is remembered as absent, not as missing room.
    EXPECT_EQ(font->getGlyph(L'\x2603'), nullptr);
    // Loading the absent character again adds 0 to the missing count, because it is recorded as
    // having no glyph.
    EXPECT_EQ(font->loadGlyphs(L"\x2603"), 0u);
}

TEST(TextureFont, KerningIsFreeTypesAndZeroForAMonospacedFont)
{
    // This is a fixed system path, so the test stops at the assert below when that font is not
    // installed.
    const std::string proportional = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
    GlyphAtlas atlas(64);
    auto font = TextureFont::fromFile(atlas, 72, proportional);
    ASSERT_NE(font, nullptr) << proportional;
    const FreeTypeFace reference(proportional, 72);
    ASSERT_TRUE(FT_HAS_KERNING(reference.get()));
    FT_Vector av{};
    // FT_KERNING_UNFITTED gives scaled kerning without grid fitting, which matches unhinted
    // layout. A and V kern negatively, so the comparison is not a trivial zero.
    ASSERT_EQ(FT_Get_Kerning(reference.get(), FT_Get_Char_Index(reference.get(), 'A'),
                             FT_Get_Char_Index(reference.get(), 'V'), FT_KERNING_UNFITTED, &av),
              0);
    ASSERT_LT(av.x, 0);
    EXPECT_FLOAT_EQ(font->getKerning(L'A', L'V'), static_cast<float>(av.x) / 64.0f);
    // A pair whose second character the font lacks gives 0.
    EXPECT_FLOAT_EQ(font->getKerning(L'A', L'\x2603'), 0.0f);

    auto mono = TextureFont::fromFile(atlas, 72, test::courierFontPath());
    ASSERT_NE(mono, nullptr);
    // The monospaced font gives 0 even for a pair the proportional font kerns.
    EXPECT_FLOAT_EQ(mono->getKerning(L'A', L'V'), 0.0f);
}

} // namespace
} // namespace Kelm
