#pragma once

#include <cstdint>

namespace Kelm
{

// The frame clock, in SDL milliseconds.
class ManagerSDLTime
{
public:
    static void init();
    // One physics step: returns the milliseconds since the previous step.
    static std::uint32_t update();
    // Milliseconds between the two latest world updates.
    static std::uint32_t getDeltaT();
    // Called by the view at each world update; returns the new delta.
    static std::uint32_t markWorldUpdate();

private:
    static inline std::uint32_t lastUpdateTicks = 0;
    static inline std::uint32_t updateDelta = 0;
    static inline std::uint32_t stepPreviousTicks = 0;
    static inline std::uint32_t stepCurrentTicks = 0;
    static inline std::uint32_t stepDelta = 0;
};

} // namespace Kelm
