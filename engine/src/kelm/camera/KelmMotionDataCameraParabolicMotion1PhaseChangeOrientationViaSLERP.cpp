/*
 * Turns the camera in place. The position is the one given and ignores t. The display matrix is
 * the spherical interpolation between the two orientations at t, narrowed to float and converted
 * to a rotation matrix, so t = 0 gives the start and t = 1 the end.
 */
#include "camera/KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP.h"

namespace Kelm
{

KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP::
    KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP(const Quat& startOrientationIn,
                                                                       const Quat& endOrientationIn,
                                                                       const Vector& positionIn)
    : position(positionIn), startOrientation(startOrientationIn), endOrientation(endOrientationIn)
{
}

Vector KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP::getPosition(double) const
{
    return position;
}

Mat4 KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP::getDisplayMatrix(double t) const
{
    return Quat::slerp(startOrientation, endOrientation, static_cast<float>(t)).toRotationMatrix();
}

} // namespace Kelm
