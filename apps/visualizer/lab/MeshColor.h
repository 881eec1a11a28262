#pragma once

#include <cstdint>

// A vertex colour in the byte order blue, green, red, alpha.
struct MeshColor
{
    std::uint8_t b;
    std::uint8_t g;
    std::uint8_t r;
    std::uint8_t a;

    MeshColor() = default;
    MeshColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha = 255)
        : b(blue), g(green), r(red), a(alpha)
    {
    }
};
