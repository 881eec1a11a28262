/*
 * Aims the smooth chase at the actor: the direction from the smoothed position feeds
 * uprightLookAt, so the camera pitches but never rolls.
 */
#include "camera/CameraChaseActorSmoothWatchActor.h"

#include "camera/CameraChaseCommon.h"

namespace Kelm
{

CameraChaseActorSmoothWatchActor::CameraChaseActorSmoothWatchActor(GLView* view, HandlerMouseState* mouse)
    : CameraChaseActorSmooth(view, mouse)
{
}

CameraChaseActorSmoothWatchActor::~CameraChaseActorSmoothWatchActor() = default;

Vector CameraChaseActorSmoothWatchActor::directionTo(const WO& actor) const
{
    Vector towards = actor.getPosition() - smoothedPosition;
    towards.normalize();
    return towards;
}

Mat4 CameraChaseActorSmoothWatchActor::orientationTowards(const WO& actor) const
{
    // Camera at (-4, 0, 4) with the actor at the origin: look (0.707, 0, -0.707), left (0, 1, 0).
    return uprightLookAt(directionTo(actor));
}

} // namespace Kelm
