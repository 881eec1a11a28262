#pragma once

struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseWheelEvent;

namespace Kelm
{

// The mouse state the view shares with every camera: buttons and the current drag. A drag turns
// SDL's relative mouse mode on and puts the cursor back where it began when the last button lifts.
class HandlerMouseState
{
public:
    HandlerMouseState();
    virtual ~HandlerMouseState() = default;

    virtual void onMouseDown(const SDL_MouseButtonEvent& e);
    virtual void onMouseUp(const SDL_MouseButtonEvent& e);
    virtual void onMouseWheelScroll(const SDL_MouseWheelEvent& e);
    virtual void onMouseMove(const SDL_MouseMotionEvent& e);
    virtual void reset();

    void getMouseDownPosition(int& x, int& y) const;
    bool isAnyButtonDown() const { return leftDown || rightDown || middleDown; }

    int pressX = 0;
    int pressY = 0;
    bool leftDown = false;
    bool rightDown = false;
    bool middleDown = false;
    bool leftPressed = false;
    bool rightPressed = false;
    bool middlePressed = false;
    bool leftReleased = false;
    bool rightReleased = false;
    bool middleReleased = false;
    int xrel = 0;
    int yrel = 0;
    bool dragging = false;
    bool useRelativeMouse = true;
    bool relativeModePending = false;
};

} // namespace Kelm
