/*
 * Tracks two tick intervals from SDL's millisecond clock: one between successive update calls and
 * one between world updates.
 */
#include "core/ManagerSDLTime.h"

#include <SDL.h>

namespace Kelm
{

void ManagerSDLTime::init()
{
    stepPreviousTicks = SDL_GetTicks();
    stepCurrentTicks = stepPreviousTicks;
    stepDelta = 0;
    lastUpdateTicks = SDL_GetTicks();
}

std::uint32_t ManagerSDLTime::update()
{
    stepPreviousTicks = stepCurrentTicks;
    stepCurrentTicks = SDL_GetTicks();
    // Unsigned subtraction keeps the difference correct even if the tick count wrapped between
    // calls.
    stepDelta = stepCurrentTicks - stepPreviousTicks;
    return stepDelta;
}

std::uint32_t ManagerSDLTime::getDeltaT() { return updateDelta; }

// Only this call advances updateDelta; getDeltaT returns the interval it last measured.
std::uint32_t ManagerSDLTime::markWorldUpdate()
{
    const std::uint32_t now = SDL_GetTicks();
    updateDelta = now - lastUpdateTicks;
    lastUpdateTicks = now;
    return updateDelta;
}

} // namespace Kelm
