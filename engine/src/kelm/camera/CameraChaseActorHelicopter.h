#pragma once

#include "camera/Camera.h"

#include <numbers>

namespace Kelm
{

// Circles the actor once every 270 drawn frames on a circle tilted by the elevation about the world
// y axis, looking at the actor.
class CameraChaseActorHelicopter : public Camera
{
public:
    CameraChaseActorHelicopter(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorHelicopter() override;

    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    // Does nothing: the circle is the whole behaviour.
    void attachCameraToWO(WO* target, Vector point) override;
    void update() override;
    void startCameraBehavior() override;

private:
    float azimuth = 0.0f;
    float elevation = std::numbers::pi_v<float> / 8;
    float radius = 30.0f;
};

} // namespace Kelm
