#pragma once

#include "camera/CameraChaseActorSmoothWatchActor.h"

namespace Kelm
{

// The smooth chase that looks at the actor with the actor's normal as its own: it rolls with it.
class CameraChaseActorSmoothWatchActorRelNormal : public CameraChaseActorSmoothWatchActor
{
public:
    CameraChaseActorSmoothWatchActorRelNormal(GLView* view, HandlerMouseState* mouse);
    ~CameraChaseActorSmoothWatchActorRelNormal() override;

protected:
    Mat4 orientationTowards(const WO& actor) const override;
};

} // namespace Kelm
