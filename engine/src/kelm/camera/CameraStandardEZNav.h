#pragma once

#include "camera/CameraStandard.h"

namespace Kelm
{

// The engine's default camera: the standard camera with a speed multiplier set by the mouse wheel
// (reset by the middle button), continuous travel while the right button is held (backwards with
// left Shift) and mouse look with the left or right button.
class CameraStandardEZNav : public CameraStandard
{
public:
    CameraStandardEZNav(GLView* view, HandlerMouseState* mouse);
    ~CameraStandardEZNav() override;

    void onMouseDown(const SDL_MouseButtonEvent& e) override;
    void onMouseUp(const SDL_MouseButtonEvent& e) override;
    // Up adds a step to the wheel count, down takes one: 1, 10 with left Ctrl, 100 with left Ctrl and Alt.
    void onMouseWheelScroll(const SDL_MouseWheelEvent& e) override;
    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void moveInLookDirection() override;
    void moveOppositeLookDirection() override;
    void moveLeft() override;
    void moveRight() override;
    // Then, while the right button is down, one step of velocity times the multiplier.
    void update() override;
    // The magnitude is kept; the wheel count becomes its whole part (of its inverse below 1).
    virtual void setVelocityMultiplier(float multiplier);

    float getVelocityMultiplier() const { return velocityMultiplier; }
    int getWheelScrollCount() const { return wheelScrollCount; }

    // The forms with a distance stay the base camera's.
    using Camera::moveInLookDirection;
    using Camera::moveOppositeLookDirection;

private:
    float velocityMultiplier = 1.0f;
    int wheelScrollCount = 1;
};

} // namespace Kelm
