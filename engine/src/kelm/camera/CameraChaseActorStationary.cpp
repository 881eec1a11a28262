/*
 * Keeps the camera where it stands and turns it to face the actor at the start and on each update;
 * it takes no parent or joint and ignores mouse motion.
 */
#include "camera/CameraChaseActorStationary.h"

#include "camera/CameraChaseCommon.h"

#include <iostream>

namespace Kelm
{

CameraChaseActorStationary::CameraChaseActorStationary(GLView* view, HandlerMouseState* mouse) : Camera(view, mouse)
{
}

CameraChaseActorStationary::~CameraChaseActorStationary() = default;

void CameraChaseActorStationary::attachCameraToWO(WO*, Vector)
{
    std::cout << "CamerChaseActorStationary only watches an actor. It does not follow it via\n"
              << "joint attachment. Use another CameraChase type to always watch and follow an actor\n.";
}

void CameraChaseActorStationary::startCameraBehavior() { update(); }

void CameraChaseActorStationary::update()
{
    // The actor is looked up on every update, so with no actor the message repeats each frame.
    const WO* actor = findChaseActor(*this);
    if (actor == nullptr)
    {
        printNoActorToChase("CameraChaseActorStationary cannot track NULL actor.\n");
        return;
    }
    // The look is the raw offset to the actor, and the normal hint is the axis that horizontal
    // mouse turns use.
    setDisplayMatrix(makeDCMFromLookAndNormal(actor->getPosition() - getPosition(),
                                              axisOfHorizontalRotationViaMouseMotion));
}

void CameraChaseActorStationary::onMouseMove(const SDL_MouseMotionEvent&) {}

} // namespace Kelm
