#pragma once

namespace Kelm
{

struct kelmColor4f;

// An RGBA colour of four bytes, uploaded unchanged as normalised vertex colours; opaque white by default.
struct kelmColor4ub
{
    kelmColor4ub() = default;
    kelmColor4ub(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha)
        : r(red), g(green), b(blue), a(alpha)
    {
    }
    // Each channel times 255, truncated toward zero, keeping the low 8 bits: 0.5 gives 127, 1.5 gives 126.
    kelmColor4ub(float red, float green, float blue, float alpha);
    explicit kelmColor4ub(const kelmColor4f& colour);

    // Per channel; a difference below 0 stores 255, not 0.
    kelmColor4ub operator-=(const kelmColor4ub& other);

    bool operator==(const kelmColor4ub&) const = default;

    unsigned char r = 255;
    unsigned char g = 255;
    unsigned char b = 255;
    unsigned char a = 255;
};

} // namespace Kelm
