/*
 * Seeds the C library's generator once per process, either from SDL's millisecond clock or from
 * the number in "randomnumberseedsource". The seed is kept so it can be read back.
 */
#include "core/ManagerRandomNumber.h"

#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

namespace Kelm
{

void ManagerRandomNumber::init()
{
    if (seeded)
        return;
    // Set before the configuration is read, so any later call returns at once and never reseeds.
    seeded = true;
    const std::string& source = ManagerEnvironmentConfiguration::getVariableValue("randomnumberseedsource");
    if (source == "SDL_CLOCK")
    {
        seed = SDL_GetTicks();
        std::cout << "Seeding ManagerRandomNumber with SDL_CLOCK time of " << seed << "\n";
    }
    else
    {
        // No leading number (or one beyond 32 bits) seeds with 0.
        seed = parseUnsignedInt(source).value_or(0);
        std::cout << "Seeding ManagerRandomNumber with user specified seed (unsigned int) of " << seed << "\n";
    }
    // rand's sequence then depends only on this seed, so a fixed number reproduces a run.
    std::srand(seed);
}

std::uint32_t ManagerRandomNumber::getSeed() { return seed; }

} // namespace Kelm
