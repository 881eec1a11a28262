/*
 * Keeps the global locked camera's update but overrides offsetInWorld to turn the stored offset by
 * the actor's model, so the offset turns with the actor.
 */
#include "camera/CameraLockedRelative.h"

#include "model/Model.h"

namespace Kelm
{

CameraLockedRelative::CameraLockedRelative(GLView* view, HandlerMouseState* mouse, const Vector& offsetIn)
    : CameraLockedGlobal(view, mouse, offsetIn)
{
}

CameraLockedRelative::~CameraLockedRelative() = default;

Vector CameraLockedRelative::offsetInWorld(const WO& actor) const { return actor.getModel()->rotateToGlobal(offset); }

} // namespace Kelm
