/*
 * GlyphAtlas packs rectangles into a square one-byte buffer with a skyline: a left-to-right list
 * of ledges (x, top, width) spanning the usable width inside a one-texel border. getRegion asks
 * fitAt at each ledge, keeps the placement that ends lowest, and raiseSkyline then inserts the new
 * ledge, trims or drops the ledges it covers and merges neighbours at one height. setRegion copies
 * bytes into a placed region, and upload sends the whole buffer to a GL texture. clear zeroes the
 * bytes and resets the skyline to one floor ledge.
 */
#include "gui/GlyphAtlas.h"

#include "core/ManagerWindowing.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Kelm
{

namespace
{

// The untouched outer ring of texels.
constexpr int border = 1;

} // namespace

GlyphAtlas::GlyphAtlas(std::size_t atlasSize) : size(atlasSize), data(atlasSize * atlasSize, 0)
{
    clear();
}

GlyphAtlas::~GlyphAtlas()
{
    // Once the context is gone its names mean nothing, and no GL call may follow.
    if (glTexture != 0 && ManagerWindowing::windowExists())
        glDeleteTextures(1, &glTexture);
}

void GlyphAtlas::clear()
{
    std::fill(data.begin(), data.end(), std::uint8_t{0});
    skyline.clear();
    // For size 10 the floor is 8 wide, from x 1. At size 2 or less there is no ledge at all, so
    // every request with area is refused.
    const int usable = static_cast<int>(size) - 2 * border;
    if (usable > 0)
        skyline.push_back({border, border, usable});
}

std::optional<int> GlyphAtlas::fitAt(std::size_t index, int width, int height) const
{
    const int x = skyline[index].x;
    if (x + width > static_cast<int>(size) - border)
        return std::nullopt;
    int top = 0;
    int remaining = width;
    // The rectangle's top is the highest ledge it spans. On a 10 atlas with ledges {1,3,4} and
    // {5,4,4}, an 8-wide request at index 0 spans both and gets top 4.
    for (std::size_t i = index; remaining > 0 && i < skyline.size(); ++i)
    {
        top = std::max(top, skyline[i].y);
        if (top + height > static_cast<int>(size) - border)
            return std::nullopt;
        remaining -= skyline[i].width;
    }
    return top;
}

std::optional<GlyphAtlas::Region> GlyphAtlas::getRegion(int width, int height)
{
    // A request with no area skips the search and leaves the skyline untouched.
    if (width <= 0 || height <= 0)
        return Region{};
    std::optional<std::size_t> best;
    int bestBottom = std::numeric_limits<int>::max();
    int bestWidth = std::numeric_limits<int>::max();
    Region placed;
    for (std::size_t i = 0; i < skyline.size(); ++i)
    {
        const auto top = fitAt(i, width, height);
        if (!top)
            continue;
        const int bottom = *top + height;
        // Lowest finish first; among equals, the narrowest ledge wastes the least.
        if (bottom < bestBottom || (bottom == bestBottom && skyline[i].width < bestWidth))
        {
            best = i;
            bestBottom = bottom;
            bestWidth = skyline[i].width;
            // width and height are the request's, while x is the chosen ledge's start.
            placed = {skyline[i].x, *top, width, height};
        }
    }
    if (!best)
        return std::nullopt;
    raiseSkyline(*best, placed);
    return placed;
}

void GlyphAtlas::raiseSkyline(std::size_t index, const Region& placed)
{
    // The new ledge starts at the region's x, one past its bottom, and is as wide as the region.
    skyline.insert(skyline.begin() + static_cast<std::ptrdiff_t>(index),
                   SkylineNode{placed.x, placed.y + placed.height, placed.width});
    // Trim or drop the nodes the new ledge now covers.
    const int right = placed.x + placed.width;
    // Placing 8 wide at x 1 over {1,3,4} and {5,4,4}: after inserting {1,5,8}, both old ledges are
    // fully covered (8 and 4 texels) and get erased.
    for (std::size_t i = index + 1; i < skyline.size();)
    {
        SkylineNode& node = skyline[i];
        if (node.x >= right)
            break;
        const int covered = right - node.x;
        if (covered < node.width)
        {
            node.x += covered;
            node.width -= covered;
            break;
        }
        skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Neighbours at one height are one ledge.
    for (std::size_t i = 0; i + 1 < skyline.size();)
    {
        if (skyline[i].y == skyline[i + 1].y)
        {
            skyline[i].width += skyline[i + 1].width;
            skyline.erase(skyline.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
        else
        {
            ++i;
        }
    }
}

void GlyphAtlas::setRegion(const Region& region, const std::uint8_t* bytes, std::size_t stride)
{
    for (int row = 0; row < region.height; ++row)
    {
        // The buffer is row-major, so a texel's offset is its row times size plus x.
        const std::size_t at = static_cast<std::size_t>(region.y + row) * size + static_cast<std::size_t>(region.x);
        std::memcpy(data.data() + at, bytes + static_cast<std::size_t>(row) * stride,
                    static_cast<std::size_t>(region.width));
    }
}

void GlyphAtlas::upload()
{
    if (glTexture == 0)
    {
        glGenTextures(1, &glTexture);
        glBindTexture(GL_TEXTURE_2D, glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, glTexture);
    // Rows are single bytes and size need not be a multiple of 4, so unpack alignment must be 1.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto side = static_cast<GLsizei>(size);
    // The whole buffer is sent on every call, not just the changed regions.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, side, side, 0, GL_RED, GL_UNSIGNED_BYTE, data.data());
}

} // namespace Kelm
