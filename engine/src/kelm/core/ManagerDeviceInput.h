#pragma once

struct _SDL_Joystick;

namespace Kelm
{

// The last joystick opened; it is never closed.
class ManagerDeviceInput
{
public:
    static void init(int index);
    static void openJoystick(int index);
    static void shutdown();

private:
    static inline _SDL_Joystick* joystick = nullptr;
};

} // namespace Kelm
