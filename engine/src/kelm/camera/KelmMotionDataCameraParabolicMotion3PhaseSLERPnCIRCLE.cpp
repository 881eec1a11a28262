/*
 * Evaluates the three-phase flight from values fixed at construction: the chord midpoint, the half
 * chord from the midpoint back to the start, and the arc axis. The arc axis is the motion axis
 * crossed with the chord direction. Each evaluation picks its phase from t alone, so a t exactly
 * at either phase end falls in the middle flight. At the second end that flight returns the
 * destination.
 */
#include "camera/KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE.h"

namespace Kelm
{

namespace
{

constexpr float degreesToRadiansFloat = 0.017453292f;
constexpr double degreesToRadians = 0.017453292519943295;

} // namespace

KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE::KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE(
    const Vector& startPosition, const Quat& startOrientationIn, const Vector& axisIn, const Vector& targetIn,
    const Vector& destinationIn)
    : start(startPosition), destination(destinationIn), midpoint((startPosition + destinationIn) / 2.0f),
      halfChord(startPosition - midpoint), axis(axisIn.getNormalized()),
      chordDirection((destinationIn - startPosition).getNormalized()), arcAxis(axis.crossProduct(chordDirection)),
      startOrientation(startOrientationIn),
      lookAtTargetOrientation(makeDCMFromLookAndNormal((targetIn - startPosition).getNormalized(), axis)),
      target(targetIn)
{
}

Vector KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE::circleOffset(double t) const
{
    // Maps t from the second phase end up to 1 onto 0 to 1 turns. With the default 0.6, t = 0.8
    // gives half a turn, 180 degrees.
    const float turns = static_cast<float>((t - phase2End) / (1.0 - phase2End));
    return (destination - target).rotate(axis, turns * 360.0f * degreesToRadiansFloat);
}

Vector KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE::getPosition(double t) const
{
    if (isTurning(t))
        return start;
    if (isCircling(t))
        return target + circleOffset(t);
    // Maps the flight phase onto 0 to 180 degrees about the arc axis. With the defaults 0.2 and
    // 0.6, t = 0.4 gives 90 degrees.
    const double halfTurns = (t - phase1End) / (phase2End - phase1End);
    return midpoint + halfChord.rotate(arcAxis, static_cast<float>(halfTurns * 180.0 * degreesToRadians));
}

Mat4 KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE::getDisplayMatrix(double t) const
{
    if (isTurning(t))
        return Quat::slerp(startOrientation, lookAtTargetOrientation, static_cast<float>(t / phase1End))
            .toRotationMatrix();
    if (isCircling(t))
        return makeDCMFromLookAndNormal(-circleOffset(t).getNormalized(), axis);
    return makeDCMFromLookAndNormal((target - getPosition(t)).getNormalized(), axis);
}

void KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE::setPhase1End(float t) { phase1End = t; }

void KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE::setPhase2End(float t) { phase2End = t; }

} // namespace Kelm
