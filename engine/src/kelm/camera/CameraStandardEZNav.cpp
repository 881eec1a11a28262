/*
 * Scales every step of the standard camera by a velocity multiplier kept alongside a signed wheel
 * count. Positive counts are the multiplier itself, negative counts give its inverse, and the
 * middle button resets both to 1. Unattached drags only turn the view, while update adds travel
 * along the look direction for each frame the right button is held. Each multiplier change prints
 * a line to standard output.
 */
#include "camera/CameraStandardEZNav.h"

#include "core/HandlerMouseState.h"
#include "model/Model.h"

#include <SDL.h>

#include <cmath>
#include <iostream>
#include <limits>

namespace Kelm
{

namespace
{

// The whole part, held at the largest int for a multiplier so small that its inverse is beyond one.
int wholePart(float value)
{
    constexpr float largest = static_cast<float>(std::numeric_limits<int>::max());
    // Casting the largest int to float rounds it up to 2^31, so any value from there on, including
    // the infinite inverse of 0, takes the largest int instead of an out-of-range conversion.
    return value < largest ? static_cast<int>(value) : std::numeric_limits<int>::max();
}

} // namespace

CameraStandardEZNav::CameraStandardEZNav(GLView* view, HandlerMouseState* mouse) : CameraStandard(view, mouse) {}

CameraStandardEZNav::~CameraStandardEZNav() = default;

void CameraStandardEZNav::moveInLookDirection() { Camera::moveInLookDirection(camVelocity * velocityMultiplier); }

void CameraStandardEZNav::moveOppositeLookDirection()
{
    Camera::moveOppositeLookDirection(camVelocity * velocityMultiplier);
}

void CameraStandardEZNav::moveLeft()
{
    // The model's relative y is the camera's left, so moveRight goes the other way.
    setPosition(getPosition() + getModel()->getRelYDirection() * (camVelocity * velocityMultiplier));
}

void CameraStandardEZNav::moveRight()
{
    setPosition(getPosition() - getModel()->getRelYDirection() * (camVelocity * velocityMultiplier));
}

void CameraStandardEZNav::onMouseDown(const SDL_MouseButtonEvent& e)
{
    CameraStandard::onMouseDown(e);
    if (mouseHandler == nullptr || !mouseHandler->middleDown)
        return;
    wheelScrollCount = 1;
    velocityMultiplier = 1.0f;
    std::cout << "Reset Cam velocity multiplier due to middle button click...\n";
}

void CameraStandardEZNav::onMouseUp(const SDL_MouseButtonEvent& e) { CameraStandard::onMouseUp(e); }

void CameraStandardEZNav::onMouseWheelScroll(const SDL_MouseWheelEvent& e)
{
    Camera::onMouseWheelScroll(e);
    if (mouseHandler == nullptr)
        return;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    int step = 1;
    if (keys[SDL_SCANCODE_LCTRL] != 0)
        step = keys[SDL_SCANCODE_LALT] != 0 ? 100 : 10;
    // Only the sign of y counts; a still wheel keeps the count but still recomputes and prints.
    if (e.y > 0)
        wheelScrollCount += step;
    else if (e.y < 0)
        wheelScrollCount -= step;
    // Count 3 gives 3, count -2 gives 1 / 2 and count -1 gives 1; count 0 gives 0, which the check
    // below catches, so the count can sit at 0 with a multiplier of 1.
    velocityMultiplier = wheelScrollCount >= 0 ? static_cast<float>(wheelScrollCount)
                                               : -1.0f / static_cast<float>(wheelScrollCount);
    // A count of 0 would stop the camera: it flies at the plain velocity instead.
    if (std::abs(velocityMultiplier) <= std::numeric_limits<float>::min())
        velocityMultiplier = 1.0f;
    std::cout << "Cam velocity multiplier " << velocityMultiplier << ", wheelScroll count " << wheelScrollCount
              << ", velocity (m/frame) " << camVelocity * velocityMultiplier << "\n";
}

void CameraStandardEZNav::onMouseMove(const SDL_MouseMotionEvent& e)
{
    if (mouseHandler == nullptr)
    {
        Camera::onMouseMove(e);
        return;
    }
    // While attached, a right drag does nothing here, unlike the standard camera's mouse look.
    if (isAttached())
    {
        if (mouseHandler->leftDown)
            orbitWithLeftDrag();
        return;
    }
    if (mouseHandler->leftDown || mouseHandler->rightDown)
        changeLookAtViaMouse(mouseHandler->xrel, mouseHandler->yrel);
}

void CameraStandardEZNav::update()
{
    CameraStandard::update();
    if (mouseHandler == nullptr || !mouseHandler->rightDown)
        return;
    const float speed = getCameraVelocity() * velocityMultiplier;
    if (SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_LSHIFT] != 0)
        Camera::moveOppositeLookDirection(speed);
    else
        Camera::moveInLookDirection(speed);
}

void CameraStandardEZNav::setVelocityMultiplier(float multiplier)
{
    velocityMultiplier = std::abs(multiplier);
    // 0.25 counts 4 from its inverse, 3.7 counts 3, and 0 counts the largest int.
    wheelScrollCount = wholePart(velocityMultiplier >= 1.0f ? velocityMultiplier : 1.0f / velocityMultiplier);
    std::cout << "Cam velocity multiplier " << velocityMultiplier << ", wheelScroll count " << wheelScrollCount
              << "\n";
}

} // namespace Kelm
