/*
 * Each drawn frame, moves the camera one step around a tilted circle centred on the chase actor
 * and turns it to look at the actor. Starting only resets the angle to 0.
 */
#include "camera/CameraChaseActorHelicopter.h"

#include "camera/CameraChaseCommon.h"

#include <cmath>

namespace Kelm
{

namespace
{

// π/135 per frame makes the 2π turn in 270 frames. The wrap sets the angle back to 0, dropping any
// overshoot.
constexpr float azimuthStep = std::numbers::pi_v<float> / 135;
constexpr float fullTurn = 6.2831855f;

} // namespace

CameraChaseActorHelicopter::CameraChaseActorHelicopter(GLView* view, HandlerMouseState* mouse) : Camera(view, mouse)
{
}

CameraChaseActorHelicopter::~CameraChaseActorHelicopter() = default;

void CameraChaseActorHelicopter::startCameraBehavior()
{
    if (findChaseActor(*this) == nullptr)
        printNoActorToChase("CameraChaseActorHelicopter cannot track NULL actor.\n");
    else
        azimuth = 0;
}

void CameraChaseActorHelicopter::attachCameraToWO(WO*, Vector) {}

void CameraChaseActorHelicopter::update()
{
    const WO* actor = findChaseActor(*this);
    if (actor == nullptr)
        return;
    azimuth += azimuthStep;
    if (azimuth >= fullTurn)
        azimuth = 0;
    const float along = radius * std::cos(azimuth);
    // At azimuth 0, with radius 30 and elevation π/8, this is about (27.72, 0, -11.48) from the
    // actor.
    const Vector onCircle(along * std::cos(elevation), radius * std::sin(azimuth), -along * std::sin(elevation));
    setPosition(actor->getPosition() + onCircle);
    setCameraLookAtPoint(actor->getPosition());
}

void CameraChaseActorHelicopter::onMouseMove(const SDL_MouseMotionEvent&) {}

} // namespace Kelm
