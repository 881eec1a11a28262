/*
 * Keeps the camera fixed in the actor's frame. Each update puts it at the offset, turned into
 * world axes by the actor's model, and copies the actor's display matrix, so the camera turns with
 * the actor.
 */
#include "camera/CameraChaseActorRelNormal.h"

#include "camera/CameraChaseCommon.h"
#include "core/GLView.h"
#include "model/Model.h"

namespace Kelm
{

CameraChaseActorRelNormal::CameraChaseActorRelNormal(GLView* view, HandlerMouseState* mouse) : Camera(view, mouse)
{
    // Nothing is watched yet, so only the view's actor can size the distance; without one a box of 1.
    if (const WO* actor = view != nullptr ? view->getActor() : nullptr)
        chaseDistance = -4.0f * actorBoxLengths(*actor).x;
}

CameraChaseActorRelNormal::~CameraChaseActorRelNormal() = default;

void CameraChaseActorRelNormal::startCameraBehavior()
{
    WO* actor = beginChase(*this, "CameraChaseActorRelNormal cannot track NULL actor.\n");
    if (actor == nullptr)
        return;
    // The offset lies along the actor's x axis. A box 3 long in x gives -12, which puts the camera
    // 12 behind.
    offset = Vector(chaseDistance, 0, 0);
    rideWithActor(*actor);
}

void CameraChaseActorRelNormal::update()
{
    // Only a parent object is followed; with none, the camera stays where it is.
    if (const WO* actor = getParentWO())
        rideWithActor(*actor);
}

void CameraChaseActorRelNormal::rideWithActor(const WO& actor)
{
    setPosition(actor.getPosition() + actor.getModel()->rotateToGlobal(offset));
    setDisplayMatrix(actor.getDisplayMatrix());
}

void CameraChaseActorRelNormal::setChaseDistance(float distance)
{
    chaseDistance = distance;
    // Restarting rebuilds the offset, which would otherwise keep the old distance.
    startCameraBehavior();
}

void CameraChaseActorRelNormal::onMouseMove(const SDL_MouseMotionEvent&) {}

} // namespace Kelm
