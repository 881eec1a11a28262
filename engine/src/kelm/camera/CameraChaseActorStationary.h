#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// Stays where it is and turns towards the actor every frame.
class CameraChaseActorStationary : public Camera
{
public:
    CameraChaseActorStationary(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorStationary() override;

    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    // Refuses: this camera never follows.
    void attachCameraToWO(WO* target, Vector point) override;
    void update() override;
    void startCameraBehavior() override;
};

} // namespace Kelm
