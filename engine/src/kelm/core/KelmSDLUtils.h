#pragma once

#include <source_location>

union SDL_Event;

namespace Kelm
{

// True for a quit request or a window close, after saying which.
bool isQuitEvent(const SDL_Event& event);
// True when SDL's queue holds a quit request or a window close (SIGTERM and SIGINT become a quit
// request once events are pumped). The events stay queued for the main loop.
bool quitEventIsQueued();
// Prints and clears SDL's pending error text, if any.
void reportSDLError(const std::source_location& caller = std::source_location::current());

} // namespace Kelm
