#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// Flies with the base camera's mouse look and stepping; a left click with left Alt held attaches it
// to the object under the mouse, after which a left drag orbits the picked point (left Ctrl: pitch)
// and changes the distance, and releasing any button frees it again.
class CameraStandard : public Camera
{
public:
    CameraStandard(GLView* view, HandlerMouseState* mouse);
    ~CameraStandard() override;

    void onMouseDown(const SDL_MouseButtonEvent& e) override;
    void onMouseUp(const SDL_MouseButtonEvent& e) override;
    void onMouseWheelScroll(const SDL_MouseWheelEvent& e) override;
    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void attachCameraToWO(WO* target, Vector point) override;
    // While attached: circles the joint's anchor at the orbit distance times the zoom factor, looking at it.
    void update() override;
    virtual void onReserved();

    float getYaw() const { return yaw; }
    float getPitch() const { return pitch; }
    float getOrbitDistance() const { return orbitDistance; }

protected:
    bool isAttached() const { return getParentWO() != nullptr && isLockedWRTparent(); }
    // Left drag while attached: yaw and zoom, or pitch with left Ctrl.
    void orbitWithLeftDrag();

    float yaw = 0.0f;
    float pitch = 0.0f;
    float orbitDistance = 0.0f;
    float orbitSensitivity = 0.0055f;
    Mat4 orbitFrame;
};

} // namespace Kelm
