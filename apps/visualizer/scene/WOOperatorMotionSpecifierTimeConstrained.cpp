/*
 * Moves an object along its motion data over a fixed duration in milliseconds. Each update passes
 * the frame time to advance. advance scales that time by the speed and adds it to the elapsed
 * time, then derives t = elapsed / duration. Inside [0, 1] it places the object and sets its
 * model's display matrix from the motion. setMotionParameter keeps the elapsed time in step with
 * t, so playback continues from any t that is set.
 */
#include "scene/WOOperatorMotionSpecifierTimeConstrained.h"

#include "camera/KelmMotionData.h"
#include "core/ManagerSDLTime.h"
#include "model/Model.h"

namespace Kelm
{

WOOperatorMotionSpecifierTimeConstrained::WOOperatorMotionSpecifierTimeConstrained(WO* moved, KelmMotionData* motion,
                                                                                   std::uint32_t duration)
    : WOOperatorMotionSpecifier(moved, motion), durationMs(duration)
{
}

WOOperatorMotionSpecifierTimeConstrained* WOOperatorMotionSpecifierTimeConstrained::New(WO* moved,
                                                                                        KelmMotionData* motion,
                                                                                        std::uint32_t durationMs)
{
    auto* op = new WOOperatorMotionSpecifierTimeConstrained(moved, motion, durationMs);
    op->onCreate();
    return op;
}

void WOOperatorMotionSpecifierTimeConstrained::onUpdateWO() { advance(ManagerSDLTime::getDeltaT()); }

void WOOperatorMotionSpecifierTimeConstrained::setMotionParameter(double t)
{
    motionParameter = t;
    // e.g. t = 0.5 over 5000 ms gives 2500 ms, and the next advance counts on from there.
    elapsedMs = durationMs * t;
}

void WOOperatorMotionSpecifierTimeConstrained::advance(std::uint32_t dtMs)
{
    if (!motionActive)
        return;
    // A negative speed runs time backwards toward t = 0.
    elapsedMs += timeMultiplier * dtMs;
    const double t = elapsedMs / durationMs;
    motionParameter = t;
    // Leaving either end clamps the parameter and stops the motion, without moving the object on
    // this frame.
    if (t < 0)
    {
        motionParameter = 0;
        stopMotion();
        return;
    }
    if (t > 1)
    {
        motionParameter = 1;
        stopMotion();
        return;
    }
    Vector position(0, 0, 0);
    const Mat4 displayMatrix = motionData->getPositionAndDisplayMatrix(t, position);
    movedWO->setPosition(position);
    movedWO->getModel()->setDisplayMatrix(displayMatrix);
}

} // namespace Kelm
