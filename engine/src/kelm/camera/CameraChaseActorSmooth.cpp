/*
 * Chases the actor through a joint but shows the camera at a separately eased place. Each update
 * lets the joint move the object, pulls the smoothed place a ratio of the way towards it, keeps it
 * no lower than the actor, and orients the camera from there.
 */
#include "camera/CameraChaseActorSmooth.h"

#include "camera/CameraChaseCommon.h"
#include "scene/WOGJoint.h"

#include <SDL.h>

#include <cmath>
#include <iostream>
#include <numbers>

namespace Kelm
{

namespace
{

constexpr float defaultRatio = 0.03f;

} // namespace

CameraChaseActorSmooth::CameraChaseActorSmooth(GLView* view, HandlerMouseState* mouse)
    : Camera(view, mouse), smoothedPosition(getPosition())
{
}

CameraChaseActorSmooth::~CameraChaseActorSmooth() = default;

void CameraChaseActorSmooth::startCameraBehavior()
{
    WO* actor = beginChase(*this, "CameraChaseActorSmooth (or decendant) cannot track NULL actor.\n");
    if (actor == nullptr)
        return;
    // The easing starts from where the camera is now, so the first step does not come from a stale
    // place.
    smoothedPosition = getPosition();
    const Vector look = placeBehindActor(*this, *actor);
    attachCameraToWO(actor, actor->getPosition());
    // The joint starts out turned by the actor's heading once more; undo that, then look down on it.
    rotateJointAboutRelZ(-headingOf(look));
    rotateJointAboutRelY(std::numbers::pi_v<float> / 8);
    // The camera is placed at once instead of waiting for the renderer's next update.
    update();
}

void CameraChaseActorSmooth::update()
{
    WO* actor = getParentWO();
    if (actor == nullptr || !isLockedWRTparent())
        return;
    getJoint()->update();
    // With ratio 0.03 and a gap of 10, the place moves 0.3 and 9.7 remains; the gap shrinks by 3%
    // each frame.
    smoothedPosition += (getPosition() - smoothedPosition) * ratio;
    const Vector actorPosition = actor->getPosition();
    if (actorPosition.z > smoothedPosition.z)
        smoothedPosition.z = actorPosition.z;
    // Replaces the position read above with the eased place.
    setPosition(smoothedPosition);
    setDisplayMatrix(orientationTowards(*actor));
}

Mat4 CameraChaseActorSmooth::orientationTowards(const WO& actor) const
{
    const Vector towards = actor.getPosition() - smoothedPosition;
    // Zeroing z leaves only the heading, so the camera never pitches.
    return uprightLookAt(Vector(towards.x, towards.y, 0).getNormalized());
}

void CameraChaseActorSmooth::onMouseDown(const SDL_MouseButtonEvent& e)
{
    Camera::onMouseDown(e);
    if (e.button == SDL_BUTTON_MIDDLE)
        ratio = defaultRatio;
}

void CameraChaseActorSmooth::onMouseWheelScroll(const SDL_MouseWheelEvent& e)
{
    Camera::onMouseWheelScroll(e);
    ratio = chaseRatioAfterWheel(ratio, e.y, defaultRatio);
}

void CameraChaseActorSmooth::onMouseMove(const SDL_MouseMotionEvent&) {}

void CameraChaseActorSmooth::setCameraRatio(float newRatio) { ratio = newRatio; }

float CameraChaseActorSmooth::getCameraRatio() const { return ratio; }

} // namespace Kelm
