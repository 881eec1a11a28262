#pragma once

#include <source_location>

union SDL_Event;

namespace Kelm
{

// True for a quit request or a window close, after saying which.
bool isQuitEvent(const SDL_Event& event);
// Prints and clears SDL's pending error text, if any.
void reportSDLError(const std::source_location& caller = std::source_location::current());

} // namespace Kelm
