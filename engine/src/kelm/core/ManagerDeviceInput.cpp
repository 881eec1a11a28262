/*
 * Opens one joystick through SDL when starting up and prints its name and how many axes, hats,
 * balls and buttons it has. A missing joystick is reported and startup goes on without it. The
 * handle stays in a static member, and shutdown only prints a message.
 */
#include "core/ManagerDeviceInput.h"

#include <SDL.h>
#include <fmt/core.h>

namespace Kelm
{

void ManagerDeviceInput::init(int index)
{
    // Reset before opening, so that a failed open leaves the handle null.
    joystick = nullptr;
    openJoystick(index);
}

void ManagerDeviceInput::openJoystick(int index)
{
    // SDL_JoystickOpen returns null when no device opens at this index.
    joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr)
    {
        fmt::print("Kelm ManagerDeviceInput could not find a Joystick... Continuing Normally...\n");
        return;
    }
    fmt::print("Kelm ManagerDeviceInput found a Joystick...\n");
    const char* name = SDL_JoystickName(joystick);
    fmt::print("   There are {:d} joysticks available\n", SDL_NumJoysticks());
    // SDL_JoystickName can return null, so "(null)" is printed in its place.
    fmt::print("   Default joystick (index 0) is {:s}\n", name == nullptr ? "(null)" : name);
    fmt::print("      Joystick number of axis = {:d}\n", SDL_JoystickNumAxes(joystick));
    fmt::print("      Joystick number of hats = {:d}\n", SDL_JoystickNumHats(joystick));
    fmt::print("      Joystick number of balls = {:d}\n", SDL_JoystickNumBalls(joystick));
    fmt::print("      Joystick number of buttons = {:d}\n", SDL_JoystickNumButtons(joystick));
}

void ManagerDeviceInput::shutdown() { fmt::print("Kelm ManagerDeviceInput shutting down...\n"); }

} // namespace Kelm
