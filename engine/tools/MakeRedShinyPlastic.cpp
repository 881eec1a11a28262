// Writes the texture of the meshes' normals display: a 64 x 64 JPEG of red plastic with a soft
// highlight. Usage: kelm_make_red_shiny_plastic <output path>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <output.jpg>\n", argv[0]);
        return 2;
    }
    constexpr int side = 64;
    std::vector<unsigned char> rgb(side * side * 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const double dx = x - side * 0.35;
            const double dy = y - side * 0.35;
            const double highlight = std::exp(-(dx * dx + dy * dy) / (2.0 * 8.0 * 8.0));
            unsigned char* p = &rgb[static_cast<std::size_t>((y * side + x) * 3)];
            p[0] = static_cast<unsigned char>(std::min(255.0, 180.0 + 75.0 * highlight));
            p[1] = static_cast<unsigned char>(30.0 + 200.0 * highlight);
            p[2] = static_cast<unsigned char>(30.0 + 200.0 * highlight);
        }
    return stbi_write_jpg(argv[1], side, side, 3, rgb.data(), 90) != 0 ? 0 : 1;
}
