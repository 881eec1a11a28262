/*
 * Writes the position at t to the out parameter, then returns the rotation at t.
 */
#include "camera/KelmMotionData.h"

namespace Kelm
{

KelmMotionData::~KelmMotionData() = default;

Mat4 KelmMotionData::getPositionAndDisplayMatrix(double t, Vector& position) const
{
    position = getPosition(t);
    return getDisplayMatrix(t);
}

} // namespace Kelm
