/*
 * Converts float colours to bytes by keeping the low byte of each channel times 255. It also
 * subtracts colours channel by channel, storing 255 wherever a result would fall below zero.
 */
#include "gl/kelmColor4ub.h"

#include "gl/kelmColor4f.h"

#include <cmath>

namespace Kelm
{

namespace
{

// The low byte of the truncated product; fmod keeps it defined for products beyond an int.
unsigned char lowByteOfScaled(float channel)
{
    const float scaled = channel * 255.0f;
    // Infinities and NaN give 0.
    if (!std::isfinite(scaled))
        return 0;
    // fmod keeps the sign: -0.5 scales to -127.5 and truncates to -127, and -127 & 0xFF is 129.
    const double wrapped = std::fmod(std::trunc(static_cast<double>(scaled)), 256.0);
    return static_cast<unsigned char>(static_cast<int>(wrapped) & 0xFF);
}

unsigned char differenceOrFull(unsigned char from, unsigned char taken)
{
    const int difference = static_cast<int>(from) - static_cast<int>(taken);
    // 10 minus 20 stores 255; 10 minus 5 stores 5.
    return difference < 0 ? 255 : static_cast<unsigned char>(difference);
}

} // namespace

kelmColor4ub::kelmColor4ub(float red, float green, float blue, float alpha)
    : r(lowByteOfScaled(red)), g(lowByteOfScaled(green)), b(lowByteOfScaled(blue)), a(lowByteOfScaled(alpha))
{
}

kelmColor4ub::kelmColor4ub(const kelmColor4f& colour) : kelmColor4ub(colour.r, colour.g, colour.b, colour.a) {}

kelmColor4ub kelmColor4ub::operator-=(const kelmColor4ub& other)
{
    r = differenceOrFull(r, other.r);
    g = differenceOrFull(g, other.g);
    b = differenceOrFull(b, other.b);
    a = differenceOrFull(a, other.a);
    return *this;
}

} // namespace Kelm
