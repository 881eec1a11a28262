/*
 * A ribbon object whose model is an MGLTrackingRibbon of sampled points, played back over a
 * duration. While playing, each update adds the frame time and turns the elapsed time plus a start
 * offset into a fraction of the duration. That fraction, clamped to [0, 1], sets how much of the
 * ribbon is drawn. Unclamped, it places an optional follower on the matching segment between
 * samples, facing along the segment and rolled by the sample's roll.
 */
#include "scene/WOTrackingRibbon.h"

#include "core/ManagerSDLTime.h"
#include "math/Mat4T.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "scene/MGLTrackingRibbon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Kelm
{

WOTrackingRibbon* WOTrackingRibbon::New(int durationMs, WO* follower, const Vector* up)
{
    auto* wo = new WOTrackingRibbon(durationMs, follower, up);
    wo->onCreate();
    return wo;
}

WOTrackingRibbon::WOTrackingRibbon(int duration, WO* followerWO, const Vector* up)
    : WOTrackingRibbonBase(up, followerWO), durationMs(duration)
{
}

// static_cast relies on the model being an MGLTrackingRibbon; nothing checks it.
MGLTrackingRibbon& WOTrackingRibbon::getRibbon() { return *static_cast<MGLTrackingRibbon*>(getModel()); }

const MGLTrackingRibbon& WOTrackingRibbon::getRibbon() const
{
    return *static_cast<const MGLTrackingRibbon*>(getModel());
}

void WOTrackingRibbon::addPoint(const TrackingRibbonSample& sample, const kelmColor4ub& colour)
{
    getRibbon().addPoint(sample, colour);
}

void WOTrackingRibbon::onUpdateWO()
{
    if (!playing)
        return;
    elapsedMs += ManagerSDLTime::getDeltaT();
    // A path of no duration is over as soon as it starts: the editor's ribbons have none.
    const double fraction =
        durationMs > 0 ? (static_cast<double>(elapsedMs) + startOffsetMs) / static_cast<double>(durationMs) : 1.0;
    // Only the drawn progress is clamped; the follower gets the raw fraction, and placeFollower
    // bounds it.
    getRibbon().progress = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    placeFollower(static_cast<float>(fraction));
}

void WOTrackingRibbon::resetPlayback()
{
    WOTrackingRibbonBase::resetPlayback();
    elapsedMs = 0;
}

void WOTrackingRibbon::startPlayback()
{
    playing = true;
    startTicks = SDL_GetTicks();
}

void WOTrackingRibbon::placeFollower(float fraction)
{
    const auto n = static_cast<int>(getRibbon().getSamples().size());
    // Maps the fraction onto sample indices: 10 samples at 0.55 give s = 5.5, half way along
    // segment 5.
    const float s = static_cast<float>(n) * fraction;
    // NaN and values far outside the path stay out of the int conversion.
    if (!(s >= 1) || s >= static_cast<float>(n - 2))
        return;
    // The bounds above keep m from 1 to n − 3, so samples m and m + 1 both exist.
    const int m = static_cast<int>(s);
    placeFollowerOnSegment(m, s - static_cast<float>(m));
}

void WOTrackingRibbon::placeFollowerOnSegment(int m, float along)
{
    const MGLTrackingRibbon& ribbon = getRibbon();
    const std::vector<TrackingRibbonSample> samples = ribbon.getSamples();
    const auto placed = [&](const Vector& p) {
        const Vector g = ribbon.rotateToGlobal(p);
        // Each sample is rotated to global, its x and y are divided by the horizontal scale and
        // its z by the vertical scale, then the offset is added.
        return Vector(g.x / ribbon.horizontalScale, g.y / ribbon.horizontalScale, g.z / ribbon.verticalScale) +
               ribbon.offset;
    };
    const Vector a = placed(samples[static_cast<std::size_t>(m)].position);
    const Vector b = placed(samples[static_cast<std::size_t>(m) + 1].position);
    Vector d = b - a;
    // A near-zero segment takes the x axis as its direction, so the look matrix still has a
    // direction.
    if (d.magnitude() < 1e-4f)
        d = Vector(1, 0, 0);
    if (follower == nullptr)
        return;
    Vector at = a + d * along;
    // The follower is lifted by its model's height, so it rides above the path.
    at.z += follower->getModel()->getBoundingBox().getLengths().z;
    follower->setPosition(at);
    follower->getModel()->setDisplayMatrix(makeDCMFromLookAndNormal(d, upVector));
    // The roll in degrees becomes radians (π / 180) with its sign flipped.
    follower->getModel()->rotateAboutAxis(follower->getLookDirection(),
                                          samples[static_cast<std::size_t>(m)].rollDeg * -0.017453292f);
}

} // namespace Kelm
