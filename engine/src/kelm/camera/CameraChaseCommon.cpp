/*
 * Gathers the steps the chase cameras share: beginChase chains findChaseActor, the no-actor
 * message and reparenting, while placeBehindActor scales its distance by actorBoxLengths; the
 * angle helpers are pure functions.
 */
#include "camera/CameraChaseCommon.h"

#include "camera/Camera.h"
#include "core/GLView.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"

#include <cmath>
#include <iostream>

namespace Kelm
{

WO* findChaseActor(const Camera& cam)
{
    if (WO* watched = cam.getActorToWatch())
        return watched;
    return cam.getGLView() != nullptr ? cam.getGLView()->getActor() : nullptr;
}

void printNoActorToChase(const char* kindLine, const char* nullName)
{
    std::cout << "No actor has been specified to watch, so defaulting to\n"
              << "glView's current actor; however,\n"
              << "glView->getActor() returned " << nullName << ". No current Actor set.\n"
              << kindLine << "Not starting to chase current actor; returning prematurely.\n";
}

WO* beginChase(Camera& cam, const char* kindLine, const char* nullName)
{
    WO* actor = findChaseActor(cam);
    if (actor == nullptr)
    {
        printNoActorToChase(kindLine, nullName);
        return nullptr;
    }
    // Any joint from an earlier chase is dropped before the actor becomes the parent.
    cam.detachCameraFromWO();
    cam.setParentWO(actor);
    return actor;
}

Vector actorBoxLengths(const WO& actor)
{
    const Model* model = actor.getModel();
    if (model == nullptr || model->getModelDataShared() == nullptr)
        return {1, 1, 1};
    return model->getModelDataShared()->getBoundingBox().getLengths();
}

Mat4 uprightLookAt(const Vector& look)
{
    const float heading = std::atan2(look.y, look.x);
    // The left axis is the heading turned a quarter about +z, so it has no z part: look (0.6, 0,
    // -0.8) gives left (0, 1, 0) and normal (0.8, 0, 0.6).
    const Vector left(-std::sin(heading), std::cos(heading), 0);
    const Vector normal = look.crossProduct(left);
    return Mat4({look.x, look.y, look.z, 0, left.x, left.y, left.z, 0, normal.x, normal.y, normal.z, 0, 0, 0, 0, 1});
}

Vector placeBehindActor(Camera& cam, const WO& actor)
{
    const Vector look = actor.getLookDirection().getNormalized();
    // A box x length of 3 puts the camera 12 back, while a loading model counts 1, giving 4.
    cam.setPosition(actor.getPosition() - look * (4.0f * actorBoxLengths(actor).x));
    return look;
}

float chaseRatioAfterWheel(float ratio, int wheelY, float resetRatio)
{
    if (wheelY > 0)
        ratio += 0.05f;
    else if (wheelY < 0)
        ratio -= 0.05f;
    // A band rather than an exact test catches float sums that land near zero.
    if (std::abs(ratio) < 1e-4f)
        ratio = resetRatio;
    // This is checked after the reset, so 0.03 - 0.05 = -0.02 ends at 0.
    if (ratio < 0)
        ratio = 0;
    std::cout << "Camera ratio is " << ratio << "...\n";
    return ratio;
}

float headingOf(const Vector& look) { return std::atan2(look.y, look.x); }

// The horizontal length is never negative, so the result stays within [-pi/2, pi/2].
float elevationOf(const Vector& look) { return std::atan2(look.z, std::sqrt(look.x * look.x + look.y * look.y)); }

} // namespace Kelm
