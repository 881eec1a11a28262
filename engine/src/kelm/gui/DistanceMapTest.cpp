/*
 * Tests makeDistanceMap on small coverage images whose edges are known exactly and on glyphs
 * rendered by FreeType. The synthetic cases check the byte encoding, the edge placed inside a
 * partly covered texel, Euclidean distances across a diagonal and degenerate sizes. The glyph case
 * checks that the map agrees with FreeType's own distance field and has the right sign. Coverage
 * bundles a row-major image with its size so that each test can fill bytes and call map();
 * texelsOf turns a map byte back into texels for tolerance checks.
 */
#include "gui/DistanceMap.h"

#include "core/KelmGLTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Kelm
{
namespace
{

// The distance in texels that a map byte stands for.
float texelsOf(std::uint8_t byte) { return (float(byte) - 128.0f) * distanceMapSpread / 128.0f; }

struct Coverage
{
    int width;
    int height;
    std::vector<std::uint8_t> bytes;

    std::vector<std::uint8_t> map() const
    {
        return makeDistanceMap(bytes.data(), static_cast<std::size_t>(width), static_cast<std::size_t>(height));
    }
};

// Columns left of `edge` full, the rest empty; `edgeColumnByte` overrides column `edge`.
Coverage verticalEdge(int edge, int edgeColumnByte = -1)
{
    // Twenty-four columns with the edge at column 10, so column 17, at 7.5 texels, still lies
    // within the spread of 8, while column 23 lies beyond it.
    Coverage image{24, 4, std::vector<std::uint8_t>(24 * 4)};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            int byte = x < edge ? 255 : 0;
            if (x == edge && edgeColumnByte >= 0)
                byte = edgeColumnByte;
            image.bytes[static_cast<std::size_t>(y * image.width + x)] = static_cast<std::uint8_t>(byte);
        }
    return image;
}

TEST(DistanceMap, HardEdgeGivesHalfTexelSteps)
{
    // Edge on the line x = 10; texel x has its centre at x + 0.5.
    const auto map = verticalEdge(10).map();
    struct Case
    {
        int x;
        float distance; // positive inside
    };
    // One texel is 128 / distanceMapSpread = 16 bytes. Column 9 is full beside empty, so it is its
    // own site and gives 128 + 0.5 * 16 = 136. Column 7 reaches site 9 at 2 texels, plus its
    // offset 0.5, for 2.5. Column 13 reaches site 10 at 3 texels, minus that site's offset -0.5,
    // for -3.5.
    for (const Case c : {Case{9, 0.5f}, Case{10, -0.5f}, Case{7, 2.5f}, Case{13, -3.5f}, Case{17, -7.5f}})
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(map[static_cast<std::size_t>(y * 24 + c.x)],
                      static_cast<int>(std::round(128.0f + c.distance * 128.0f / distanceMapSpread)))
                << c.x;
    // Beyond the spread the map saturates.
    EXPECT_EQ(map[0], 255);
    // Column 23 is 13.5 texels outside, so 128 - 216 clamps to 0. Column 0, checked above, is 9.5
    // texels inside, so its 280 clamps to 255.
    EXPECT_EQ(map[23], 0);
}

TEST(DistanceMap, PartialCoveragePlacesTheEdgeInsideItsTexel)
{
    // Column 10 a quarter covered from the left: the edge runs at x = 10.25.
    const auto map = verticalEdge(10, 64).map();
    // Column 10 is the only edge texel: columns 9 and 11 sit beside 64, not beside their opposite.
    // Every other texel therefore measures its distance through column 10 and its offset quarter -
    // 0.5.
    const float quarter = 64.0f / 255.0f;
    struct Case
    {
        int x;
        float distance;
    };
    // Texel 10 is its own site, so it reports its offset directly. Texel 12 gives 2 - (quarter -
    // 0.5) and texel 6 gives 4 + (quarter - 0.5). The tolerance is half a byte step, 1/32 texel,
    // because bytes are rounded.
    for (const Case c : {Case{10, quarter - 0.5f}, Case{12, -(12.5f - 10.0f - quarter)},
                         Case{6, 10.0f + quarter - 6.5f}})
        EXPECT_NEAR(texelsOf(map[static_cast<std::size_t>(24 + c.x)]), c.distance, 0.5f / 16.0f + 1e-4f) << c.x;
}

TEST(DistanceMap, DiagonalEdgeDistancesAreEuclidean)
{
    // Half plane x > y, coverage of each texel integrated on a 16 x 16 grid.
    const int size = 32;
    Coverage image{size, size, std::vector<std::uint8_t>(size * size)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            int inside = 0;
            for (int sy = 0; sy < 16; ++sy)
                for (int sx = 0; sx < 16; ++sx)
                    inside += (x + (sx + 0.5) / 16.0) > (y + (sy + 0.5) / 16.0) ? 1 : 0;
            // Coverage is the count of the 256 samples that are inside, scaled to 0..255 and
            // rounded.
            image.bytes[static_cast<std::size_t>(y * size + x)] =
                static_cast<std::uint8_t>(std::lround(inside * 255.0 / 256.0));
        }
    const auto map = image.map();
    // Texels within two of the border are skipped.
    for (int y = 2; y < size - 2; ++y)
        for (int x = 2; x < size - 2; ++x)
        {
            // The centre (x + 0.5, y + 0.5) lies (x - y) / sqrt 2 from the line x = y, positive
            // where x > y.
            const float expected = float(x - y) / std::sqrt(2.0f);
            // Texels near saturation are left out, since clamping would spoil the comparison
            // there.
            if (std::abs(expected) >= distanceMapSpread - 0.5f)
                continue;
            EXPECT_NEAR(texelsOf(map[static_cast<std::size_t>(y * size + x)]), expected, 0.3f) << x << "," << y;
        }
}

TEST(DistanceMap, DegenerateImages)
{
    // A zero area returns before the coverage is read, so a null pointer is accepted.
    EXPECT_TRUE(makeDistanceMap(nullptr, 0, 0).empty());
    EXPECT_TRUE(makeDistanceMap(nullptr, 5, 0).empty());
    const std::vector<std::uint8_t> empty(9, 0), full(9, 255);
    // An all-empty image has no edge texel, so every distance stays infinite and is reported as
    // -spread, 128 - 128 = 0. The full image gets +spread, and its 256 clamps to 255.
    EXPECT_EQ(makeDistanceMap(empty.data(), 3, 3), std::vector<std::uint8_t>(9, 0));
    EXPECT_EQ(makeDistanceMap(full.data(), 3, 3), std::vector<std::uint8_t>(9, 255));
    const std::vector<std::uint8_t> single = {200};
    // The lone partly covered texel is its own site: 128 + (0.784 - 0.5) * 16 is about 132.55,
    // which rounds to 133.
    EXPECT_EQ(makeDistanceMap(single.data(), 1, 1).front(), std::lround(128.0f + (200 / 255.0f - 0.5f) * 16.0f));
}

// FreeType's own distance field of a glyph, from its outline, in the same convention.
TEST(DistanceMap, GlyphDistancesAgreeWithFreeTypesOwnFieldAndHaveTheirSign)
{
    const std::string font = test::engineDataPath() + "fonts/cour.ttf";
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, font.c_str(), 0, &face), 0) << font;
    // The size is in 26.6 fixed point: 72 points at 72 dpi is 72 pixels per em.
    ASSERT_EQ(FT_Set_Char_Size(face, 72 * 64, 0, 72, 72), 0);
    FT_Int spread = static_cast<FT_Int>(distanceMapSpread);
    // FreeType's sdf module gets the same spread, so both fields saturate at the same distance.
    ASSERT_EQ(FT_Property_Set(library, "sdf", "spread", &spread), 0);

    for (const char letter : {'O', 'g', '@'})
    {
        SCOPED_TRACE(letter);
        ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(letter), FT_LOAD_RENDER | FT_LOAD_NO_HINTING), 0);
        // plain refers to the glyph slot's bitmap, which the next FT_Load_Char replaces. Its bytes
        // and placement are therefore copied out before the field is rendered.
        const FT_Bitmap& plain = face->glyph->bitmap;
        const int left = face->glyph->bitmap_left;
        const int top = face->glyph->bitmap_top;
        // The coverage with a margin of the spread around it, as glyphs sit in an empty atlas.
        const int margin = spread + 2;
        Coverage image{static_cast<int>(plain.width) + 2 * margin, static_cast<int>(plain.rows) + 2 * margin, {}};
        image.bytes.assign(static_cast<std::size_t>(image.width * image.height), 0);
        for (unsigned row = 0; row < plain.rows; ++row)
            for (unsigned col = 0; col < plain.width; ++col)
                image.bytes[static_cast<std::size_t>((row + margin) * image.width + col + margin)] =
                    plain.buffer[row * static_cast<unsigned>(plain.pitch) + col];
        const auto ours = image.map();
        const auto coverageAt = [&](int x, int y) { return image.bytes[static_cast<std::size_t>(y * image.width + x)]; };

        // From the outline, not from the bitmap just rendered.
        ASSERT_EQ(FT_Load_Char(face, static_cast<FT_ULong>(letter), FT_LOAD_NO_HINTING), 0);
        ASSERT_EQ(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_SDF), 0);
        const FT_Bitmap& field = face->glyph->bitmap;
        // These shift field coordinates into the padded image. Its left edge sits at left - margin
        // in glyph space. Bitmap rows run downward while bitmap_top counts upward, so the vertical
        // difference is taken the other way round.
        const int dx = face->glyph->bitmap_left - (left - margin);
        const int dy = (top + margin) - face->glyph->bitmap_top;
        int compared = 0;
        float errorSum = 0;
        for (unsigned row = 0; row < field.rows; ++row)
            for (unsigned col = 0; col < field.width; ++col)
            {
                const int x = static_cast<int>(col) + dx;
                const int y = static_cast<int>(row) + dy;
                if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                    continue;
                const float theirs = texelsOf(field.buffer[row * static_cast<unsigned>(field.pitch) + col]);
                // Near FreeType's saturation the comparison is skipped.
                if (std::abs(theirs) > distanceMapSpread - 1.0f)
                    continue;
                const std::uint8_t byte = ours[static_cast<std::size_t>(y * image.width + x)];
                // Coverage alone cannot place a corner exactly: within a texel there, far closer on average.
                EXPECT_NEAR(texelsOf(byte), theirs, 1.0f) << x << "," << y;
                errorSum += std::abs(texelsOf(byte) - theirs);
                ++compared;
            }
        // The comparison must cover enough texels for the mean error to mean something.
        ASSERT_GT(compared, 1000);
        EXPECT_LT(errorSum / float(compared), 0.15f);
        // Full coverage is inside, none is outside.
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const std::uint8_t byte = ours[static_cast<std::size_t>(y * image.width + x)];
                // Only full and empty texels are checked. A partly covered texel near half
                // coverage can round to exactly 128.
                if (coverageAt(x, y) == 255)
                {
                    EXPECT_GT(byte, 128) << x << "," << y;
                }
                else if (coverageAt(x, y) == 0)
                {
                    EXPECT_LT(byte, 128) << x << "," << y;
                }
            }
    }
    // The face is released before the library that made it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

} // namespace
} // namespace Kelm
