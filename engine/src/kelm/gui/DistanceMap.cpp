#include "gui/DistanceMap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace Kelm
{

namespace
{

constexpr float infinite = std::numeric_limits<float>::infinity();

struct Image
{
    const std::uint8_t* bytes;
    int width;
    int height;

    std::uint8_t at(int x, int y) const { return bytes[static_cast<std::size_t>(y) * width + x]; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    bool inside(int x, int y) const { return at(x, y) >= 128; }
    // How far the edge lies from the texel centre towards the outside, if it runs straight across.
    float edgeOffset(int x, int y) const { return float(at(x, y)) / 255.0f - 0.5f; }
};

bool isEdge(const Image& image, int x, int y)
{
    const std::uint8_t value = image.at(x, y);
    if (value != 0 && value != 255)
        return true;
    const auto opposite = [&](int nx, int ny) { return image.contains(nx, ny) && image.at(nx, ny) == 255 - value; };
    return opposite(x - 1, y) || opposite(x + 1, y) || opposite(x, y - 1) || opposite(x, y + 1);
}

// Each texel's nearest edge texel (its site) and the distance to the edge through that site,
// carried from neighbour to neighbour in sweeps over the image. Comparing whole distances to the
// edge, not only to the site's centre, lets a nearly full edge texel beat a nearly empty one.
class EdgeSweep
{
public:
    explicit EdgeSweep(const Image& im)
        : image(im), count(static_cast<std::size_t>(im.width) * im.height), distance(count, infinite),
          site(count, {-1, -1})
    {
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (isEdge(image, x, y))
                {
                    distance[index(x, y)] = std::abs(image.edgeOffset(x, y));
                    site[index(x, y)] = {x, y};
                }
    }

    void run()
    {
        for (int y = 0; y < image.height; ++y)
        {
            for (int x = 0; x < image.width; ++x)
                relax(x, y, {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}}});
            for (int x = image.width - 1; x >= 0; --x)
                relax(x, y, {{{1, 0}, {1, 0}, {1, 0}, {1, 0}}});
        }
        for (int y = image.height - 1; y >= 0; --y)
        {
            for (int x = image.width - 1; x >= 0; --x)
                relax(x, y, {{{1, 1}, {0, 1}, {-1, 1}, {1, 0}}});
            for (int x = 0; x < image.width; ++x)
                relax(x, y, {{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}});
        }
    }

    // Positive inside, in texels.
    float signedDistance(int x, int y) const
    {
        const float d = distance[index(x, y)];
        if (site[index(x, y)][0] == x && site[index(x, y)][1] == y)
            return image.edgeOffset(x, y);
        if (d == infinite)
            return image.inside(x, y) ? distanceMapSpread : -distanceMapSpread;
        return image.inside(x, y) ? d : -d;
    }

private:
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * image.width + x; }

    void relax(int x, int y, const std::array<std::array<int, 2>, 4>& neighbours)
    {
        const std::size_t here = index(x, y);
        if (site[here][0] == x && site[here][1] == y)
            return; // an edge texel keeps its own estimate
        const bool inside = image.inside(x, y);
        for (const auto& [dx, dy] : neighbours)
        {
            const int nx = x + dx;
            const int ny = y + dy;
            if (!image.contains(nx, ny))
                continue;
            const auto [sx, sy] = site[index(nx, ny)];
            if (sx < 0)
                continue;
            const float reach = std::hypot(float(x - sx), float(y - sy));
            // Inside, the edge lies beyond the site by its offset; outside, short of it.
            const float candidate = inside ? reach + image.edgeOffset(sx, sy) : reach - image.edgeOffset(sx, sy);
            if (candidate < distance[here])
            {
                distance[here] = candidate;
                site[here] = {sx, sy};
            }
        }
    }

    const Image& image;
    std::size_t count;
    std::vector<float> distance;
    std::vector<std::array<int, 2>> site;
};

} // namespace

std::vector<std::uint8_t> makeDistanceMap(const std::uint8_t* coverage, std::size_t width, std::size_t height)
{
    std::vector<std::uint8_t> map(width * height, 0);
    if (map.empty())
        return map;
    const Image image{coverage, static_cast<int>(width), static_cast<int>(height)};
    EdgeSweep sweep(image);
    sweep.run();
    const float bytesPerTexel = 128.0f / distanceMapSpread;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const float value = std::round(128.0f + sweep.signedDistance(x, y) * bytesPerTexel);
            map[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
        }
    return map;
}

} // namespace Kelm
