#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Kelm
{
class WOIsoSurface;

// The view's generated iso-surfaces per scenario, field and level, and the animation that cycles
// through the levels of one scenario and field. Owns nothing: the view creates and deletes them.
class IsoSurfaceCache
{
public:
    using Key = std::pair<std::int32_t, std::int32_t>; // scenario, field
    using Levels = std::map<float, WOIsoSurface*>;      // exact level -> surface

    // Scenario -1 is the unsaved scene: never served from the cache.
    static constexpr std::int32_t kUncachedScenario = -1;
    // The animation shows each cached level for 101 ms, counted in 100 ns ticks.
    static constexpr std::int64_t kAnimationTicks = 1010000;

    // The surface of exactly this level, or null.
    WOIsoSurface* find(std::int32_t scenario, std::int32_t field, float level) const;
    // Files the surface under its level; gives back the one it replaced, or null.
    WOIsoSurface* store(std::int32_t scenario, std::int32_t field, float level, WOIsoSurface* surface);

    // Every cached surface, each once.
    std::vector<WOIsoSurface*> surfaces() const;

    // The levels from start while not past stop, summed in single precision; none, with an
    // "ERROR: " line, when the increment could never reach past stop.
    static std::vector<float> cacheLevels(float start, float stop, float increment);

    // One animation step: the surface to take out of the world list and the one to show.
    struct AnimationStep
    {
        WOIsoSurface* hidden = nullptr;
        WOIsoSurface* shown = nullptr;
    };
    // Starts at the highest level of the scenario's field; false when it holds no surface.
    bool startAnimation(std::int32_t scenario, std::int32_t field, std::int64_t nowTicks);
    void stopAnimation() { isoAnimationOn = false; }
    bool isAnimating() const { return isoAnimationOn; }
    // Walks down the levels, back to the highest after the lowest, once 101 ms have passed.
    std::optional<AnimationStep> stepAnimation(std::int64_t nowTicks);

private:
    std::map<Key, Levels> isoSurfaceCache;
    bool isoAnimationOn = false;
    Levels* animatedLevels = nullptr;
    Levels::reverse_iterator isoAnimationPosition;
    std::int64_t isoAnimationLastSwitch = 0;
};

} // namespace Kelm
