/*
 * Holds the state every motion operator shares: the moved object (not owned), the owned motion
 * data, a playback speed and an active flag. Subclasses turn these into a motion parameter on each
 * update. The speed setter refuses values near zero and keeps the old speed, so pausing goes
 * through the active flag instead.
 */
#include "scene/WOOperatorMotionSpecifier.h"

#include "camera/KelmMotionData.h"

#include <cmath>
#include <iostream>

namespace Kelm
{

WOOperatorMotionSpecifier::WOOperatorMotionSpecifier(WO* moved, KelmMotionData* data)
    : movedWO(moved), motionData(data)
{
}

WOOperatorMotionSpecifier::~WOOperatorMotionSpecifier() = default;

void WOOperatorMotionSpecifier::setMotionPlaybackSpeed(double newTimeMultiplier)
{
    // Checks the magnitude, so negative speeds down to -1e-5 are accepted; exactly 1e-5 is not
    // below the limit and passes.
    if (std::abs(newTimeMultiplier) < 1e-5)
    {
        std::cout << "WARNING: void Kelm::WOOperatorMotionSpecifier::setMotionPlaybackSpeed( double timeMultiplier )\n"
                  << "   user tried to set timeMultiplier to " << newTimeMultiplier << " which is too close to zero. The\n"
                  << "   timeMultiplier MUST be non-zero. Use WOOperatorMotionSpecifier::stopMotion or toggleMotion to\n"
                  << "   pause the animation. Now returning from setter WITHOUT modifying any state.\n\n";
        return;
    }
    timeMultiplier = newTimeMultiplier;
}

void WOOperatorMotionSpecifier::setMotionData(KelmMotionData* data) { motionData.reset(data); }

} // namespace Kelm
