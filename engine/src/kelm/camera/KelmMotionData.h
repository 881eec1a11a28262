#pragma once

#include "math/Mat4T.h"
#include "math/VectorT.h"

namespace Kelm
{

// A camera flight: a position and an orientation for every t from 0 to 1. Evaluating a motion never
// changes it; the application plays it back by stepping t.
class KelmMotionData
{
public:
    virtual ~KelmMotionData();

    virtual Vector getPosition(double t) const = 0;
    // Rotation only, no translation.
    virtual Mat4 getDisplayMatrix(double t) const = 0;
    virtual Mat4 getPositionAndDisplayMatrix(double t, Vector& position) const;

protected:
    KelmMotionData() = default;
    KelmMotionData(const KelmMotionData&) = default;
    KelmMotionData& operator=(const KelmMotionData&) = default;
};

} // namespace Kelm
