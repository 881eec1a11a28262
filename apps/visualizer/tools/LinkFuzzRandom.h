#pragma once

// The link fuzzer's random numbers: SplitMix64, whose every draw is fixed by the seed on any
// machine and standard library, so that a seed names one sequence of bytes for good.

#include <cstdint>
#include <span>

namespace Kelm
{

class LinkFuzzRandom
{
public:
    explicit LinkFuzzRandom(std::uint64_t seed) : state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // 0 .. n - 1 (n > 0); the slight bias of the modulo does not matter here.
    std::uint64_t below(std::uint64_t n) { return next() % n; }

    // lo .. hi, both included.
    std::uint32_t from(std::uint32_t lo, std::uint32_t hi) { return lo + static_cast<std::uint32_t>(below(hi - lo + 1ull)); }

    // 0 <= u < 1 from the top 53 bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

    bool chance(double p) { return unit() < p; }

    float between(double lo, double hi) { return static_cast<float>(lo + (hi - lo) * unit()); }

    template <typename T>
    const T& pick(std::span<const T> items)
    {
        return items[below(items.size())];
    }

    // The seed of the index-th sequence of a run: neighbouring indices give unrelated seeds.
    static std::uint64_t sequenceSeed(std::uint64_t runSeed, std::uint64_t index)
    {
        LinkFuzzRandom mix(runSeed ^ (index * 0xD1B54A32D192ED03ull));
        return mix.next();
    }

private:
    std::uint64_t state;
};

} // namespace Kelm
