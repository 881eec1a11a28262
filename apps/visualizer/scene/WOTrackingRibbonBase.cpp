/*
 * Stores the up vector and the follower, which is not owned, gives the object a tracking-ribbon
 * model when it is created, and rewinds that model's progress.
 */
#include "scene/WOTrackingRibbonBase.h"

#include "scene/MGLTrackingRibbon.h"

namespace Kelm
{

WOTrackingRibbonBase::WOTrackingRibbonBase(const Vector* up, WO* followerWO) : follower(followerWO)
{
    // A null up keeps the default (0, 0, 1).
    if (up != nullptr)
        upVector = *up;
}

void WOTrackingRibbonBase::onCreate() { setModel(MGLTrackingRibbon::New(this)); }

// The cast relies on onCreate having set an MGLTrackingRibbon as the model.
void WOTrackingRibbonBase::resetPlayback() { static_cast<MGLTrackingRibbon*>(getModel())->progress = 0; }

} // namespace Kelm
