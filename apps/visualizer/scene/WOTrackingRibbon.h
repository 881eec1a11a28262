#pragma once

#include "gl/kelmColor4ub.h"
#include "scene/TrackingRibbonSample.h"
#include "scene/WOTrackingRibbonBase.h"

#include <cstdint>

namespace Kelm
{

class MGLTrackingRibbon;

// A flight-path ribbon that can play its path back over a duration, carrying the follower along.
class WOTrackingRibbon : public WOTrackingRibbonBase
{
public:
    static WOTrackingRibbon* New(int durationMs, WO* follower, const Vector* up);

    void addPoint(const TrackingRibbonSample& sample, const kelmColor4ub& colour);
    MGLTrackingRibbon& getRibbon();
    const MGLTrackingRibbon& getRibbon() const;

    // While playing: the elapsed time advances by the frame time and places the follower.
    void onUpdateWO() override;
    void resetPlayback() override;
    virtual void startPlayback();
    // Places the follower at the fraction of the path while it lies strictly inside (from the second
    // sample to the one before the last segment); anywhere else, the end included, it stays put.
    void placeFollower(float fraction);

    bool isPlaying() const { return playing; }
    std::uint32_t getElapsedMs() const { return elapsedMs; }

protected:
    WOTrackingRibbon(int durationMs, WO* follower, const Vector* up);

private:
    // At the given part of the way from sample m to sample m + 1, facing along that segment.
    void placeFollowerOnSegment(int m, float along);

    bool playing = false;
    std::uint32_t elapsedMs = 0;
    int durationMs = 0;
    std::uint32_t startTicks = 0;
    double startOffsetMs = 0;
};

} // namespace Kelm
