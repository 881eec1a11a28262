#pragma once

#include <cstdint>

namespace Kelm
{

// Seeds the C library's generator once per process from "randomnumberseedsource".
class ManagerRandomNumber
{
public:
    // Seeds at the first call only; later calls do nothing.
    static void init();
    static std::uint32_t getSeed();

private:
    static inline bool seeded = false;
    static inline std::uint32_t seed = 0;
};

} // namespace Kelm
