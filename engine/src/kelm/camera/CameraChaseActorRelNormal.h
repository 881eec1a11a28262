#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// Rides rigidly with the actor at the chase distance along the actor's look (negative: behind it),
// with the actor's orientation.
class CameraChaseActorRelNormal : public Camera
{
public:
    CameraChaseActorRelNormal(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorRelNormal() override;

    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void update() override;
    void startCameraBehavior() override;
    // Then starts again at the new distance.
    virtual void setChaseDistance(float distance);

private:
    void rideWithActor(const WO& actor);

    float chaseDistance = -4.0f;
    Vector offset{-5, 0, 0};
};

} // namespace Kelm
