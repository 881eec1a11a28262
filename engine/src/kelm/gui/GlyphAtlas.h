#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace Kelm
{

// A square, one-byte-deep texture that glyph bitmaps are packed into. Packing follows a skyline:
// each request takes the lowest place where it fits, so rows fill from the bottom of the byte
// array (its first rows) upwards. The outermost texel ring stays empty, so that linear filtering
// at a glyph's edge never reads the far side of the atlas.
class GlyphAtlas
{
public:
    struct Region
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    explicit GlyphAtlas(std::size_t size);
    ~GlyphAtlas();

    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    std::size_t getWidth() const { return size; }
    std::size_t getHeight() const { return size; }
    std::size_t getDepth() const { return 1; }

    // A free place of that size, or empty when the atlas is full. A request with no area takes no
    // room and gets an empty region at the origin.
    std::optional<Region> getRegion(int width, int height);
    // Copies rows of `stride` bytes into the region.
    void setRegion(const Region& region, const std::uint8_t* bytes, std::size_t stride);
    // Forgets every packed region and zeroes the bytes; the GL texture stays.
    void clear();

    std::vector<std::uint8_t>& getData() { return data; }
    const std::vector<std::uint8_t>& getData() const { return data; }

    // Sends the bytes to the GL texture, creating it the first time (one red channel, clamped, linear).
    void upload();
    GLuint getGLTexture() const { return glTexture; }

private:
    struct SkylineNode
    {
        int x;
        int y;
        int width;
    };

    // The top of the skyline under a rectangle of that width starting at node `index`; empty when
    // it runs off the right or the top.
    std::optional<int> fitAt(std::size_t index, int width, int height) const;
    void raiseSkyline(std::size_t index, const Region& placed);

    std::size_t size;
    std::vector<std::uint8_t> data;
    std::vector<SkylineNode> skyline;
    GLuint glTexture = 0;
};

} // namespace Kelm
