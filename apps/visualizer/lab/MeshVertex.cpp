/*
 * Blends two vertices at t into a third. Colour bytes use integer differences, while uv and
 * position use lerp. The normal is lerped and then rescaled to unit length.
 */
#include "lab/MeshVertex.h"

#include <cmath>

namespace
{

std::uint8_t interpolateByte(std::uint8_t a, std::uint8_t b, float t)
{
    const int difference = static_cast<int>(b) - static_cast<int>(a);
    // The scaled difference is truncated toward zero: a = 10, b = 20, t = 0.55 gives 10 + int(5.5)
    // = 15.
    return static_cast<std::uint8_t>(a + static_cast<int>(static_cast<float>(difference) * t));
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

} // namespace

void MeshVertex::Interpolate(const MeshVertex& a, const MeshVertex& b, MeshVertex& c, float t)
{
    c.color.r = interpolateByte(a.color.r, b.color.r, t);
    c.color.g = interpolateByte(a.color.g, b.color.g, t);
    c.color.b = interpolateByte(a.color.b, b.color.b, t);
    c.u = lerp(a.u, b.u, t);
    c.v = lerp(a.v, b.v, t);

    const float nx = lerp(a.nx, b.nx, t);
    const float ny = lerp(a.ny, b.ny, t);
    const float nz = lerp(a.nz, b.nz, t);
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Opposite normals at t = 0.5 cancel to length zero; a's normal is copied instead of dividing
    // by zero.
    if (length == 0)
    {
        c.nx = a.nx;
        c.ny = a.ny;
        c.nz = a.nz;
    }
    else
    {
        c.nx = nx / length;
        c.ny = ny / length;
        c.nz = nz / length;
    }

    c.x = lerp(a.x, b.x, t);
    c.y = lerp(a.y, b.y, t);
    c.z = lerp(a.z, b.z, t);
}
