#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// A camera looking straight down through an orthographic projection: the wheel zooms the visible
// rectangle about its centre and a drag with the left button pans it, one world unit per pixel.
class CameraOrthoTopDown : public Camera
{
public:
    CameraOrthoTopDown(GLView* view, HandlerMouseState* mouse);

    // Up widens the rectangle by 10 % ("Zoom out."), down narrows it by 10 % ("Zoom in."); either
    // way the orthographic projection is applied again.
    void onMouseWheelScroll(const SDL_MouseWheelEvent& e) override;
    // Replaces the base's mouse look.
    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void update() override;
};

} // namespace Kelm
