/*
 * Orbits a picked point on top of the base camera's free flight. Attaching records the camera's
 * heading and distance from the joint anchor, and left drags while attached change yaw, pitch and
 * joint zoom. Update rebuilds position and facing from these each frame, and releasing any button
 * while locked detaches.
 */
#include "camera/CameraStandard.h"

#include "core/GLView.h"
#include "core/HandlerMouseState.h"
#include "model/Model.h"
#include "scene/WOGJoint.h"

#include <SDL.h>

#include <cmath>
#include <iostream>

namespace Kelm
{

CameraStandard::CameraStandard(GLView* view, HandlerMouseState* mouse) : Camera(view, mouse) {}

CameraStandard::~CameraStandard() = default;

void CameraStandard::attachCameraToWO(WO* target, Vector point)
{
    Camera::attachCameraToWO(target, point);
    const Vector d = getPosition() - getJoint()->getAnchorInWorld();
    orbitFrame = Mat4();
    // The heading is taken in the xy-plane and pitch is reset to level: a camera at (6, 8, 0)
    // around an anchor at the origin gets yaw atan2(8, 6) and distance 10.
    yaw = std::atan2(d.y, d.x);
    pitch = 0.0f;
    orbitDistance = d.magnitude();
    // The press that attached has no motion yet, so this takes over the new joint's zoom factor.
    CameraStandard::onMouseMove(SDL_MouseMotionEvent{});
}

void CameraStandard::onMouseDown(const SDL_MouseButtonEvent& e)
{
    Camera::onMouseDown(e);
    if (mouseHandler == nullptr || glView == nullptr || !mouseHandler->leftPressed || isLockedWRTparent())
        return;
    if (SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_LALT] == 0)
        return;
    if (WO* picked = pickAtMousePress())
        attachCameraToWO(picked, glView->getLastSelectedPoint().value_or(picked->getPosition()));
    else
        std::cout << "User did NOT click on a WO... Cannot attach camera...\n";
}

void CameraStandard::onMouseUp(const SDL_MouseButtonEvent& e)
{
    Camera::onMouseUp(e);
    if (isLockedWRTparent())
        detachCameraFromWO();
}

void CameraStandard::onMouseWheelScroll(const SDL_MouseWheelEvent& e) { Camera::onMouseWheelScroll(e); }

void CameraStandard::orbitWithLeftDrag()
{
    if (isLeftCtrlHeld())
    {
        pitch -= static_cast<float>(mouseHandler->yrel) * orbitSensitivity;
        return;
    }
    yaw -= static_cast<float>(mouseHandler->xrel) * orbitSensitivity;
    // Each pixel of vertical drag adds 0.01 to the zoom factor, so 50 pixels down take 1 to 1.5.
    setJointZoomFactor(getJointZoomFactor() + static_cast<float>(mouseHandler->yrel) / 100.0f);
}

void CameraStandard::onMouseMove(const SDL_MouseMotionEvent& e)
{
    if (mouseHandler == nullptr)
    {
        Camera::onMouseMove(e);
        return;
    }
    if (mouseHandler->leftDown)
    {
        if (isAttached())
            orbitWithLeftDrag();
        else
            Camera::onMouseMove(e);
    }
    if (mouseHandler->rightDown)
        Camera::onMouseMove(e);
}

void CameraStandard::update()
{
    if (!isAttached())
        return;
    const Vector anchor = getJoint()->getAnchorInWorld();
    const float radius = orbitDistance * jointZoomFactor;

    const Vector up = axisOfHorizontalRotationViaMouseMotion.getNormalized();
    const Vector side = up.crossProduct(Vector(1, 0, 0)).getNormalized();
    const Vector third = side.crossProduct(up).getNormalized();
    orbitFrame = orientationFromAxes(third, side, up);

    Model& model = *getModel();
    model.setDisplayMatrix(orbitFrame);
    model.rotateAboutRelZ(yaw);
    model.rotateAboutRelY(pitch);
    // The model's display matrix is used to turn (radius, 0, 0) by the frame, then by yaw about
    // its z and pitch about its y, which gives the offset from the anchor.
    setPosition(anchor + model.rotateToGlobal(Vector(radius, 0, 0)));

    Vector look = anchor - getPosition();
    // A camera on the anchor has no direction to it, so a tiny push along -x gives it one to
    // normalize.
    if (look.dotProduct(look) < 0.001f)
        look.x = -0.001f;
    look = look.getNormalized();
    // With up along z, a look of (-0.6, -0.8, 0) gives left (0.8, -0.6, 0) and normal (0, 0, 1).
    const Vector left = up.crossProduct(look).getNormalized();
    const Vector normal = look.crossProduct(left).getNormalized();
    setDisplayMatrix(orientationFromAxes(look, left, normal));
}

void CameraStandard::onReserved() {}

} // namespace Kelm
