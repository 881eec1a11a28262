#include "core/KelmSDLUtils.h"

#include "core/KelmUtils.h"

#include <SDL.h>
#include <fmt/core.h>

namespace Kelm
{

bool isQuitEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
    {
        fmt::print("SDL_Quit Event Requested...\n");
        return true;
    }
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
    {
        fmt::print("SDL_WINDOWEVENT_CLOSE Event Requested...\n");
        return true;
    }
    return false;
}

void reportSDLError(const std::source_location& caller)
{
    const char* error = SDL_GetError();
    if (error == nullptr || *error == '\0')
        return;
    fmt::print("SDL_GetError reports: '{:s}' at {:s}...\n", error, sourceLocationToString(caller));
    SDL_ClearError();
}

} // namespace Kelm
