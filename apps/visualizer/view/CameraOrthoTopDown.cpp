/*
 * Wheel input scales the orthographic width and height by ten percent and reapplies the
 * projection, while a left-button drag pans by the mouse handler's pixel deltas; update does
 * nothing, so the camera changes only on input.
 */
#include "view/CameraOrthoTopDown.h"

#include "core/HandlerMouseState.h"

#include <SDL.h>

#include <iostream>

namespace Kelm
{

CameraOrthoTopDown::CameraOrthoTopDown(GLView* view, HandlerMouseState* mouse) : Camera(view, mouse) {}

void CameraOrthoTopDown::onMouseWheelScroll(const SDL_MouseWheelEvent& e)
{
    Camera::onMouseWheelScroll(e);
    float width = orthoRight - orthoLeft;
    float height = orthoTop - orthoBottom;
    // A wheel width of 100 becomes 110 scrolling up and 90 scrolling down; e.y of zero keeps the
    // size but still reapplies the projection.
    if (e.y > 0)
    {
        std::cout << "Zoom out." << std::endl;
        width *= 1.1f;
        height *= 1.1f;
    }
    else if (e.y < 0)
    {
        std::cout << "Zoom in." << std::endl;
        width *= 0.9f;
        height *= 0.9f;
    }
    setCameraOrthographicWidthHeight(width, height);
    updateCameraMatrices();
    setCameraProjectionType(pmptORTHOGRAPHIC);
}

// Dragging right moves the camera towards +x and dragging up towards +y: window rows grow downwards.
void CameraOrthoTopDown::onMouseMove(const SDL_MouseMotionEvent&)
{
    // Without a mouse handler, drags are ignored.
    if (mouseHandler != nullptr && mouseHandler->leftDown)
        moveRelative(Vector(static_cast<float>(mouseHandler->xrel), static_cast<float>(-mouseHandler->yrel), 0));
}

void CameraOrthoTopDown::update() {}

} // namespace Kelm
