/*
 * Each update places the camera at the offset from the view's actor, turned into world axes by the
 * actor's model, and points it at the actor. No parent or joint is needed.
 */
#include "camera/CameraChaseActorSmoothLockedOffsetGlobal.h"

#include "core/GLView.h"
#include "model/Model.h"

namespace Kelm
{

CameraChaseActorSmoothLockedOffsetGlobal::CameraChaseActorSmoothLockedOffsetGlobal(GLView* view,
                                                                                   HandlerMouseState* mouse)
    : Camera(view, mouse)
{
}

CameraChaseActorSmoothLockedOffsetGlobal::~CameraChaseActorSmoothLockedOffsetGlobal() = default;

void CameraChaseActorSmoothLockedOffsetGlobal::update()
{
    const WO* actor = glView != nullptr ? glView->getActor() : nullptr;
    if (actor == nullptr)
        return;
    setPosition(actor->getPosition() + actor->getModel()->rotateToGlobal(offset));
    Vector look = actor->getPosition() - getPosition();
    // On top of the actor there is nothing to look along: the orientation stays.
    if (look.normalize() < 1e-5f)
        return;
    // The current normal serves as the up hint, so the roll carries over from one frame to the
    // next.
    setDisplayMatrix(makeDCMFromLookAndNormal(look, getNormalDirection()));
}

} // namespace Kelm
