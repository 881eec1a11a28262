/*
 * Reuses the watch direction, but builds the orientation from it and the actor's own normal, so
 * the camera rolls whenever the actor rolls.
 */
#include "camera/CameraChaseActorSmoothWatchActorRelNormal.h"

namespace Kelm
{

CameraChaseActorSmoothWatchActorRelNormal::CameraChaseActorSmoothWatchActorRelNormal(GLView* view,
                                                                                     HandlerMouseState* mouse)
    : CameraChaseActorSmoothWatchActor(view, mouse)
{
}

CameraChaseActorSmoothWatchActorRelNormal::~CameraChaseActorSmoothWatchActorRelNormal() = default;

Mat4 CameraChaseActorSmoothWatchActorRelNormal::orientationTowards(const WO& actor) const
{
    // The actor's normal is normalised before it is used as the up hint.
    return makeDCMFromLookAndNormal(directionTo(actor), actor.getNormalDirection().getNormalized());
}

} // namespace Kelm
