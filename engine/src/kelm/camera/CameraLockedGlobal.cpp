/*
 * Each update moves the camera to the actor found by findChaseActor plus offsetInWorld, which here
 * returns the offset unchanged; with no actor found, the camera stays put.
 */
#include "camera/CameraLockedGlobal.h"

#include "camera/CameraChaseCommon.h"

namespace Kelm
{

CameraLockedGlobal::CameraLockedGlobal(GLView* view, HandlerMouseState* mouse, const Vector& offsetIn)
    : Camera(view, mouse), offset(offsetIn)
{
}

CameraLockedGlobal::~CameraLockedGlobal() = default;

void CameraLockedGlobal::update()
{
    if (const WO* actor = findChaseActor(*this))
        setPosition(actor->getPosition() + offsetInWorld(*actor));
}

Vector CameraLockedGlobal::offsetInWorld(const WO&) const { return offset; }

} // namespace Kelm
