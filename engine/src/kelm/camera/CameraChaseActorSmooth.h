#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// Follows the actor from behind and above through a joint, easing towards the joint's place by the
// ratio each frame, never sinking below the actor, and looking at it without pitching or rolling.
// The wheel changes the ratio, the middle button resets it; mouse look is off.
class CameraChaseActorSmooth : public Camera
{
public:
    CameraChaseActorSmooth(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorSmooth() override;

    void onMouseDown(const SDL_MouseButtonEvent& e) override;
    void onMouseWheelScroll(const SDL_MouseWheelEvent& e) override;
    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    void update() override;
    void startCameraBehavior() override;
    virtual void setCameraRatio(float newRatio);
    virtual float getCameraRatio() const;

protected:
    // The orientation from the smoothed place towards the actor.
    virtual Mat4 orientationTowards(const WO& actor) const;

    Vector smoothedPosition;
    float ratio = 0.03f;
};

} // namespace Kelm
