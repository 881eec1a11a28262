#pragma once

#include "camera/CameraChaseActorSmooth.h"

namespace Kelm
{

// The smooth chase that also pitches to look straight at the actor.
class CameraChaseActorSmoothWatchActor : public CameraChaseActorSmooth
{
public:
    CameraChaseActorSmoothWatchActor(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorSmoothWatchActor() override;

protected:
    Mat4 orientationTowards(const WO& actor) const override;
    // From the smoothed place to the actor, unit length unless shorter than 1e-5.
    Vector directionTo(const WO& actor) const;
};

} // namespace Kelm
