#include "core/KelmSDLUtils.h"

#include "core/KelmUtils.h"

#include <SDL.h>
#include <fmt/core.h>

#include <vector>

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

bool quitEventIsQueued()
{
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
        return true;
    const int windowEvents = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    if (windowEvents <= 0)
        return false;
    std::vector<SDL_Event> events(static_cast<std::size_t>(windowEvents));
    const int peeked = SDL_PeepEvents(events.data(), windowEvents, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < peeked; ++i)
        if (events[static_cast<std::size_t>(i)].window.event == SDL_WINDOWEVENT_CLOSE)
            return true;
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
