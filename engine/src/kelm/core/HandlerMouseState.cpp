/*
 * Turns SDL mouse button and motion events into public button flags, drag deltas and a press point
 * that callers read directly. A press with no button already held records where the drag starts.
 * The first motion while a button is held marks a drag and, when useRelativeMouse is on, switches
 * SDL's relative mode on. Releasing the last button ends the drag, switches relative mode off and
 * warps the cursor back to the press point.
 */
#include "core/HandlerMouseState.h"

#include "core/ManagerWindowing.h"

#include <SDL.h>

#include <iostream>

namespace Kelm
{

namespace
{

// SDL's mouse belongs to its video subsystem, which only a window's run has started: without one,
// SDL may still hold the video functions of a window closed earlier in the process.
bool haveWindow() { return ManagerWindowing::getWindow() != nullptr; }

} // namespace

// Until the first press, the press point is the window's centre, e.g. 400,300 for an 800 by 600
// window.
HandlerMouseState::HandlerMouseState()
    : pressX(ManagerWindowing::getWindowWidth() / 2), pressY(ManagerWindowing::getWindowHeight() / 2)
{
}

void HandlerMouseState::onMouseDown(const SDL_MouseButtonEvent& e)
{
    // Only the first of several held buttons sets the press point, so a second button joins the
    // drag already under way.
    if (!isAnyButtonDown())
    {
        pressX = e.x;
        pressY = e.y;
        xrel = 0;
        yrel = 0;
        dragging = false;
    }
    leftPressed = rightPressed = middlePressed = false;
    switch (e.button)
    {
    case SDL_BUTTON_LEFT: leftDown = leftPressed = true; break;
    case SDL_BUTTON_RIGHT: rightDown = rightPressed = true; break;
    case SDL_BUTTON_MIDDLE: middleDown = middlePressed = true; break;
    default: std::cout << "Unknown SDL Mouse Button " << static_cast<int>(e.button) << " pressed\n";
    }
    // This is set even for buttons outside the three known ones, so any later release with no
    // button left held can end relative mode.
    relativeModePending = true;
}

void HandlerMouseState::onMouseUp(const SDL_MouseButtonEvent& e)
{
    leftReleased = rightReleased = middleReleased = false;
    switch (e.button)
    {
    case SDL_BUTTON_LEFT:
        leftDown = false;
        leftReleased = true;
        break;
    case SDL_BUTTON_RIGHT:
        rightDown = false;
        rightReleased = true;
        break;
    case SDL_BUTTON_MIDDLE:
        middleDown = false;
        middleReleased = true;
        break;
    default: std::cout << "Unknown SDL Mouse Button " << static_cast<int>(e.button) << " released\n";
    }
    // While another button is still held the drag goes on, keeping xrel, yrel and dragging.
    if (isAnyButtonDown())
        return;
    xrel = 0;
    yrel = 0;
    dragging = false;
    if (useRelativeMouse && relativeModePending)
    {
        if (haveWindow())
        {
            SDL_SetRelativeMouseMode(SDL_FALSE);
            SDL_WarpMouseInWindow(nullptr, pressX, pressY);
        }
        // The flag is cleared even without a window, so a later release does not try again.
        relativeModePending = false;
    }
}

void HandlerMouseState::onMouseWheelScroll(const SDL_MouseWheelEvent& e)
{
    std::cout << "SDL_MouseWheelEvent delta (x,y) is ( " << e.x << ", " << e.y << " ).\n";
}

void HandlerMouseState::onMouseMove(const SDL_MouseMotionEvent& e)
{
    if (!isAnyButtonDown())
        return;
    xrel = e.xrel;
    yrel = e.yrel;
    if (!dragging)
    {
        dragging = true;
        if (useRelativeMouse && haveWindow())
            SDL_SetRelativeMouseMode(SDL_TRUE);
    }
}

void HandlerMouseState::reset()
{
    const bool keepRelative = useRelativeMouse;
    *this = HandlerMouseState();
    useRelativeMouse = keepRelative;
    if (haveWindow())
        SDL_SetRelativeMouseMode(SDL_FALSE);
}

void HandlerMouseState::getMouseDownPosition(int& x, int& y) const
{
    x = pressX;
    y = pressY;
}

} // namespace Kelm
