#pragma once

// Modifier keys for tests: engine code reads them from SDL's key-state array, which only a real
// keyboard fills; tests write the same array.

#include <SDL.h>

#include <initializer_list>
#include <vector>

namespace Kelm::test
{

// A key press as SDL reports it.
inline SDL_KeyboardEvent keyDown(SDL_Keycode key)
{
    SDL_KeyboardEvent e{};
    e.type = SDL_KEYDOWN;
    e.keysym.sym = key;
    return e;
}

inline void setKeyHeld(SDL_Scancode key, bool held)
{
    const_cast<Uint8*>(SDL_GetKeyboardState(nullptr))[key] = held ? 1 : 0;
}

// Holds the keys for its lifetime.
class HeldKeys
{
public:
    HeldKeys(std::initializer_list<SDL_Scancode> keysToHold) : keys(keysToHold)
    {
        for (const SDL_Scancode key : keys)
            setKeyHeld(key, true);
    }
    ~HeldKeys()
    {
        for (const SDL_Scancode key : keys)
            setKeyHeld(key, false);
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    std::vector<SDL_Scancode> keys;
};

} // namespace Kelm::test
