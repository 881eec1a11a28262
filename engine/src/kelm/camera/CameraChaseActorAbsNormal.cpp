#include "camera/CameraChaseActorAbsNormal.h"

#include "camera/CameraChaseCommon.h"
#include "scene/WOGJoint.h"

namespace Kelm
{

CameraChaseActorAbsNormal::CameraChaseActorAbsNormal(GLView* view, HandlerMouseState* mouse) : Camera(view, mouse) {}

CameraChaseActorAbsNormal::~CameraChaseActorAbsNormal() = default;

void CameraChaseActorAbsNormal::startCameraBehavior()
{
    WO* actor = beginChase(*this, "CameraChaseActorAbsNormal cannot track NULL actor.\n");
    if (actor == nullptr)
        return;
    const Vector look = placeBehindActor(*this, *actor);
    attachCameraToWO(actor, actor->getPosition());
    // The joint starts out turned by the actor's heading once more: undoing that keeps the camera
    // behind the actor; turning by the actor's elevation cancels its pitch.
    rotateJointAboutRelZ(-headingOf(look));
    rotateJointAboutRelY(elevationOf(look));
}

void CameraChaseActorAbsNormal::update()
{
    WO* actor = getParentWO();
    if (actor == nullptr || !isLockedWRTparent())
        return;
    getJoint()->update();
    setDisplayMatrix(uprightLookAt((actor->getPosition() - getPosition()).getNormalized()));
}

void CameraChaseActorAbsNormal::onMouseMove(const SDL_MouseMotionEvent&) {}

} // namespace Kelm
