/*
 * These tests check the skyline packer against hand-traced placements on a 10 atlas, the border
 * and size limits, a seeded random run for disjoint in-bounds regions and fill, and the row copy
 * by stride and clear.
 */
#include "gui/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

namespace Kelm
{
namespace
{

bool overlap(const GlyphAtlas::Region& a, const GlyphAtlas::Region& b)
{
    // Edges are half-open, so regions that only touch do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

TEST(GlyphAtlas, PacksBottomLeftOnTheSkylineInsideTheBorder)
{
    // 10 x 10 with a one-texel border: the usable square is x, y in 1..8.
    GlyphAtlas atlas(10);
    struct Case
    {
        int width, height;
        GlyphAtlas::Region expected;
    };
    // After the third case the skyline is one ledge {1,5,8}. The 1x1 leaves ledges {1,6,1} and
    // {2,5,7}.
    const Case cases[] = {
        {4, 2, {1, 1, 4, 2}}, // the floor
        {4, 3, {5, 1, 4, 3}}, // beside it, still on the floor
        {8, 1, {1, 4, 8, 1}}, // across both: on the higher ledge, 1 + 3
        {1, 1, {1, 5, 1, 1}}, // the one ledge left, at 4 + 1
    };
    for (const Case& c : cases)
    {
        const auto region = atlas.getRegion(c.width, c.height);
        ASSERT_TRUE(region.has_value()) << c.width << "x" << c.height;
        EXPECT_EQ(region->x, c.expected.x);
        EXPECT_EQ(region->y, c.expected.y);
        EXPECT_EQ(region->width, c.width);
        EXPECT_EQ(region->height, c.height);
    }
    // Rows 6..8 remain: 3 high fits, 4 high does not.
    EXPECT_FALSE(atlas.getRegion(8, 4).has_value());
    // 8x3 fits at x 1 from row 6, which raises the whole width to 9 and leaves no room for even
    // 1x1.
    EXPECT_TRUE(atlas.getRegion(8, 3).has_value());
    EXPECT_FALSE(atlas.getRegion(1, 1).has_value());
}

TEST(GlyphAtlas, RequestsLargerThanTheInsideNeverFitAndEmptyOnesTakeNoRoom)
{
    GlyphAtlas atlas(64);
    // 63 is one more than the 62-texel inside of a 64 atlas.
    EXPECT_FALSE(atlas.getRegion(63, 1).has_value());
    EXPECT_FALSE(atlas.getRegion(1, 63).has_value());
    // The zero-width region takes no room, so the full 62x62 square still fits after it.
    const auto empty = atlas.getRegion(0, 40);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->width * empty->height, 0);
    const auto whole = atlas.getRegion(62, 62);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->x, 1);
    EXPECT_EQ(whole->y, 1);
    EXPECT_FALSE(atlas.getRegion(1, 1).has_value());

    atlas.clear();
    EXPECT_TRUE(atlas.getRegion(62, 62).has_value());
}

TEST(GlyphAtlas, RandomRequestsStayDisjointInsideTheBorderUntilTheAtlasReportsFull)
{
    GlyphAtlas atlas(256);
    // The fixed seed makes the sequence of sizes and placements repeat on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> side(1, 40);
    std::vector<GlyphAtlas::Region> placed;
    int refusals = 0;
    long area = 0;
    for (int i = 0; i < 2000 && refusals < 50; ++i)
    {
        const int w = side(random);
        const int h = side(random);
        const auto region = atlas.getRegion(w, h);
        if (!region)
        {
            ++refusals;
            continue;
        }
        EXPECT_GE(region->x, 1);
        EXPECT_GE(region->y, 1);
        // The far edges stay at or below 255, one texel short of the 256 size, which leaves the
        // border free.
        EXPECT_LE(region->x + w, 255);
        EXPECT_LE(region->y + h, 255);
        for (const auto& other : placed)
            ASSERT_FALSE(overlap(*region, other)) << i;
        placed.push_back(*region);
        area += static_cast<long>(w) * h;
    }
    // Fifty refusals must come within the 2000 tries.
    EXPECT_EQ(refusals, 50);
    // A skyline with random sizes wastes some; at least half of the 254 x 254 inside is used.
    EXPECT_GT(area, 254L * 254L / 2);
}

TEST(GlyphAtlas, SetRegionCopiesRowsByStrideAndClearZeroes)
{
    GlyphAtlas atlas(8);
    const std::array<std::uint8_t, 8> bytes = {1, 2, 3, 99, 4, 5, 6, 99}; // two rows of 3, stride 4
    // On an empty 8 atlas the first region sits at (1, 1) inside the border.
    const auto region = atlas.getRegion(3, 2);
    ASSERT_TRUE(region.has_value());
    atlas.setRegion(*region, bytes.data(), 4);
    const auto& data = atlas.getData();
    ASSERT_EQ(data.size(), 64u);
    // Texel (x, y) lives at y * 8 + x.
    const std::array<std::uint8_t, 3> row0 = {data[1 * 8 + 1], data[1 * 8 + 2], data[1 * 8 + 3]};
    const std::array<std::uint8_t, 3> row1 = {data[2 * 8 + 1], data[2 * 8 + 2], data[2 * 8 + 3]};
    EXPECT_EQ(row0, (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(row1, (std::array<std::uint8_t, 3>{4, 5, 6}));
    // The 99 padding bytes between rows are not copied.
    EXPECT_EQ(data[1 * 8 + 4], 0);
    atlas.clear();
    EXPECT_EQ(std::count(data.begin(), data.end(), 0), 64);
}

} // namespace
} // namespace Kelm
