#pragma once

#include "camera/Camera.h"

namespace Kelm
{

// Sits at the actor plus a fixed offset in world axes; its orientation is the user's (mouse look).
class CameraLockedGlobal : public Camera
{
public:
    CameraLockedGlobal(GLView* view, HandlerMouseState* mouse, const Vector& offset);
    ~CameraLockedGlobal() override;

    void update() override;

protected:
    // The offset in world axes for the actor's current pose.
    virtual Vector offsetInWorld(const WO& actor) const;

    Vector offset;
};

} // namespace Kelm
