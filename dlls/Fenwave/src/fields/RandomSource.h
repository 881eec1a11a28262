#pragma once
// Random element errors: draws of 0..32767 and standard normal deviates by
// the polar method, with one spare deviate kept between calls.
#include <cstdint>

namespace fenwave {

class RandomSource {
public:
    static constexpr int kMax = 32767;

    void seed(std::uint32_t value);
    int next();              // 0..32767
    double gauss_random();

private:
    std::uint32_t state_ = 1;
    bool haveSpare_ = false;
    double spare_ = 0.0;
};

} // namespace fenwave
