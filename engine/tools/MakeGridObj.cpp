// Writes a flat square grid as a Wavefront OBJ with at least the given number of triangles, every
// position distinct and used: the input of obj_import_bench.
// Usage: kelm_make_grid_obj <output path> <triangles>

#include "core/GridObjTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s <output.obj> <triangles>\n", argv[0]);
        return 2;
    }
    const long triangles = std::strtol(argv[2], nullptr, 10);
    if (triangles < 2)
    {
        std::fprintf(stderr, "at least 2 triangles\n");
        return 2;
    }
    const long side = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(triangles) / 2.0)));
    if (!Kelm::test::writeGridObj(argv[1], side))
    {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
