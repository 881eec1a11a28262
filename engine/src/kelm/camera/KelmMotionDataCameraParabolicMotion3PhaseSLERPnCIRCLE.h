#pragma once

#include "camera/KelmMotionData.h"
#include "math/QuatT.h"

namespace Kelm
{

// A flight in three phases: until the first phase end the camera turns in place from its start
// orientation to look at the target; until the second it flies on a half circle about the chord's
// midpoint to the destination, looking at the target; then it circles the target once about the
// axis and is back at the destination at t = 1. The axis is the camera's normal throughout.
class KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE : public KelmMotionData
{
public:
    KelmMotionDataCameraParabolicMotion3PhaseSLERPnCIRCLE(const Vector& startPosition, const Quat& startOrientation,
                                                         const Vector& axis, const Vector& target,
                                                         const Vector& destination);

    Vector getPosition(double t) const override;
    Mat4 getDisplayMatrix(double t) const override;

    virtual void setPhase1End(float t);
    virtual void setPhase2End(float t);

private:
    bool isTurning(double t) const { return t < phase1End; }
    bool isCircling(double t) const { return t > phase2End; }
    // The destination turned about the axis through the target by the circle's angle at t.
    Vector circleOffset(double t) const;

    Vector start;
    Vector destination;
    Vector midpoint;
    Vector halfChord;
    Vector axis;
    Vector chordDirection;
    Vector arcAxis;
    double phase1End = 0.2;
    double phase2End = 0.6;
    Quat startOrientation;
    Quat lookAtTargetOrientation;
    Vector target;
};

} // namespace Kelm
