/*
 * Recognises requests to close the program among SDL events and reports SDL's error text.
 * isQuitEvent and quitEventIsQueued share one test, asksToQuit, so an event counts as a quit the
 * same way whether the main loop takes it from the queue or only peeks at it.
 */
#include "core/KelmSDLUtils.h"

#include "core/KelmUtils.h"

#include <SDL.h>
#include <fmt/core.h>

#include <algorithm>
#include <vector>

namespace Kelm
{

namespace
{

bool asksToQuit(const SDL_Event& event)
{
    return event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE);
}

} // namespace

bool isQuitEvent(const SDL_Event& event)
{
    if (!asksToQuit(event))
        return false;
    fmt::print("{:s} Event Requested...\n", event.type == SDL_QUIT ? "SDL_Quit" : "SDL_WINDOWEVENT_CLOSE");
    return true;
}

bool quitEventIsQueued()
{
    // Pumping moves pending system events into SDL's queue so that the peek below can see them.
    SDL_PumpEvents();
    // Quit requests and window events, and the few application and display events between them.
    const int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_WINDOWEVENT);
    if (queued <= 0)
        return false;
    std::vector<SDL_Event> events(static_cast<std::size_t>(queued));
    // The second peek may return fewer events than were counted, or a negative error; only the
    // events actually peeked are tested.
    const int peeked = SDL_PeepEvents(events.data(), queued, SDL_PEEKEVENT, SDL_QUIT, SDL_WINDOWEVENT);
    return std::any_of(events.begin(), events.begin() + std::max(peeked, 0), asksToQuit);
}

void reportSDLError(const std::source_location& caller)
{
    const char* error = SDL_GetError();
    // An empty text means no error is pending, so nothing is printed.
    if (error == nullptr || *error == '\0')
        return;
    fmt::print("SDL_GetError reports: '{:s}' at {:s}...\n", error, sourceLocationToString(caller));
    SDL_ClearError();
}

} // namespace Kelm
