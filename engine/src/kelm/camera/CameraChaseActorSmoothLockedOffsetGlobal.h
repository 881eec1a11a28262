#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// Sits at the offset from the view's actor, in the actor's axes, and looks at the actor keeping its
// own normal; mouse look and stepping stay on between frames.
class CameraChaseActorSmoothLockedOffsetGlobal : public Camera
{
public:
    CameraChaseActorSmoothLockedOffsetGlobal(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorSmoothLockedOffsetGlobal() override;

    void update() override;

private:
    Vector offset;
};

} // namespace Kelm
