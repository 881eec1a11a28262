#pragma once

#include "camera/KelmMotionData.h"
#include "math/QuatT.h"

namespace Kelm
{

// The camera stays where it is and turns from one orientation to another.
class KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP : public KelmMotionData
{
public:
    KelmMotionDataCameraParabolicMotion1PhaseChangeOrientationViaSLERP(const Quat& startOrientation,
                                                                      const Quat& endOrientation,
                                                                      const Vector& position);

    Vector getPosition(double t) const override;
    Mat4 getDisplayMatrix(double t) const override;

private:
    Vector position;
    Quat startOrientation;
    Quat endOrientation;
};

} // namespace Kelm
