// Writes the light wave's texture: a 64 x 16 RGBA PNG, white throughout, opaque in a band across the
// middle of u that fades to transparent towards both ends, so that a scrolling strip shows a pulse.
// Usage: kelm_make_white_strip <output path>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
        return 2;
    }
    constexpr int width = 64;
    constexpr int height = 16;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width * height * 4), 255);
    for (int x = 0; x < width; ++x)
    {
        // Distance from the middle column in half widths: 0 in the middle, 1 at the ends.
        const double d = std::fabs((x + 0.5) / (width / 2.0) - 1.0);
        const double alpha = d < 0.25 ? 1.0 : std::max(0.0, 1.0 - (d - 0.25) / 0.5);
        for (int y = 0; y < height; ++y)
            rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)] = static_cast<unsigned char>(std::lround(255.0 * alpha));
    }
    return stbi_write_png(argv[1], width, height, 4, rgba.data(), width * 4) != 0 ? 0 : 1;
}
