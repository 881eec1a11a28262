#pragma once

#include "camera/Camera.h"

namespace Kelm
{

class CameraChaseSurfaceReference;

// Eases towards a place behind and above the actor (the chase offset, in the actor's axes); while
// left Ctrl or left Alt is held it orbits the actor instead (Alt and the mouse turn and zoom, Ctrl
// pitches). With a surface reference it never goes below the ground: world coordinates plus the
// surface origin are earth-centred coordinates of the WGS 84 ellipsoid.
class CameraChaseActorSmoothWGS84 : public Camera
{
public:
    CameraChaseActorSmoothWGS84(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorSmoothWGS84() override;

    void onMouseDown(const SDL_MouseButtonEvent& e) override;
    void onMouseWheelScroll(const SDL_MouseWheelEvent& e) override;
    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void update() override;
    void startCameraBehavior() override;
    virtual void setChaseOffset(const Vector& offset);
    virtual Vector getChaseOffset() const;
    // Not owned; null turns the ground check off.
    virtual void setSurfaceReference(const CameraChaseSurfaceReference* surface, const VectorT<double>& origin);

private:
    bool isOrbiting() const;
    // One metre above the surface when the point is at or below it.
    Vector keptAboveSurface(const Vector& point) const;

    float ratio = 0.06f;
    Vector offset;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float orbitDistance = 10.0f;
    float orbitSensitivity = 0.0055f;
    VectorT<double> surfaceOrigin;
    const CameraChaseSurfaceReference* surfaceReference = nullptr;
};

} // namespace Kelm
