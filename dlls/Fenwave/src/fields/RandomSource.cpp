/*
 * Seeds a shift-and-xor generator from a scrambled 32-bit value and turns its 15-bit draws into
 * normal deviates, two at a time.
 */
#include "fields/RandomSource.h"

#include <cmath>

namespace fenwave {

void RandomSource::seed(std::uint32_t value)
{
    // Scramble so that seeds one second apart do not start alike.
    std::uint32_t z = value + 0x9E3779B9u;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    // A zero state would stay zero for ever, so it is replaced by 1.
    state_ = z != 0 ? z : 1;
}

int RandomSource::next()
{
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Keeping the top 15 bits gives 0..32767.
    return static_cast<int>(state_ >> 17);
}

double RandomSource::gauss_random()
{
    if (haveSpare_) {
        haveSpare_ = false;
        return spare_;
    }
    double g1 = 0.0;
    double g2 = 0.0;
    double s = 0.0;
    do {
        // Each draw maps to [-1, 1); pairs outside the unit circle or at its centre are redrawn.
        g1 = 2.0 * next() / 32768.0 - 1.0;
        g2 = 2.0 * next() / 32768.0 - 1.0;
        s = g1 * g1 + g2 * g2;
    } while (s >= 1.0 || s == 0.0);
    const double f = std::sqrt(-2.0 * std::log(s) / s);
    spare_ = g2 * f;
    haveSpare_ = true;
    return g1 * f;
}

} // namespace fenwave
