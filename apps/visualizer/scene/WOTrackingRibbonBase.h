#pragma once

#include "math/VectorT.h"
#include "scene/WO.h"

namespace Kelm
{

// A world object on a flight-path ribbon model, with the up vector that orients the ribbon's first
// point and an optional follower that the playback moves along the path.
class WOTrackingRibbonBase : public WO
{
public:
    const Vector& getUpVector() const { return upVector; }
    WO* getFollower() const { return follower; }
    // The ribbon's progress back to 0.
    virtual void resetPlayback();

protected:
    // A null up vector is (0, 0, 1). The follower is not owned.
    WOTrackingRibbonBase(const Vector* up, WO* followerWO);
    using WO::onCreate;
    void onCreate() override;

    Vector upVector{0, 0, 1};
    WO* follower = nullptr;
};

} // namespace Kelm
