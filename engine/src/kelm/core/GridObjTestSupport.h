#pragma once

// A flat square grid as a Wavefront OBJ of "v" and "f" lines only: side x side squares of two
// triangles, every position distinct and used. Large ones stand for the big files of tests and of
// the OBJ import benchmark.

#include <cstdio>
#include <string>

namespace Kelm::test
{

// False when the file cannot be written.
inline bool writeGridObj(const std::string& path, long side)
{
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr)
        return false;
    for (long y = 0; y <= side; ++y)
        for (long x = 0; x <= side; ++x)
            std::fprintf(out, "v %.4f %.4f %.4f\n", 0.01 * static_cast<double>(x), 0.01 * static_cast<double>(y),
                         0.001 * static_cast<double>((x * 7 + y * 13) % 17));
    for (long y = 0; y < side; ++y)
        for (long x = 0; x < side; ++x)
        {
            const long corner = y * (side + 1) + x + 1;
            std::fprintf(out, "f %ld %ld %ld\nf %ld %ld %ld\n", corner, corner + 1, corner + side + 2, corner,
                         corner + side + 2, corner + side + 1);
        }
    return std::fclose(out) == 0;
}

} // namespace Kelm::test
