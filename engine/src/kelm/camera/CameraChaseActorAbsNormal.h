#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// Rides behind the actor through a joint, level whatever the actor's pitch when it starts, and looks
// at the actor without rolling.
class CameraChaseActorAbsNormal : public Camera
{
public:
    CameraChaseActorAbsNormal(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorAbsNormal() override;

    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void update() override;
    void startCameraBehavior() override;
};

} // namespace Kelm
