#pragma once

#include <cstddef>

namespace Kelm
{

struct kelmColor4ub;

// An RGBA colour of four floats, nominally 0 to 1; opaque white by default.
struct kelmColor4f
{
    kelmColor4f() = default;
    kelmColor4f(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    // Each byte divided by 255.
    kelmColor4f(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
    explicit kelmColor4f(const kelmColor4ub& bytes);

    // 0 to 3 select r, g, b, a; any other index is a programming error and aborts.
    float& operator[](std::size_t index);
    float operator[](std::size_t index) const;

    bool operator==(const kelmColor4f&) const = default;

    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

} // namespace Kelm
