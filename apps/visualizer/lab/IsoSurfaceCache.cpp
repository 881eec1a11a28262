/*
 * Keeps iso-surface pointers in a map from scenario and field to level maps, and cycles an
 * animation through one level map. startAnimation stores a pointer to that level map and a reverse
 * iterator into it, which stepAnimation then advances; std::map keeps both valid while other keys
 * are added.
 */
#include "lab/IsoSurfaceCache.h"

#include <algorithm>
#include <iostream>

namespace Kelm
{

WOIsoSurface* IsoSurfaceCache::find(std::int32_t scenario, std::int32_t field, float level) const
{
    // The unsaved scene is never served, though store still files its surfaces.
    if (scenario == kUncachedScenario)
        return nullptr;
    const auto levels = isoSurfaceCache.find({scenario, field});
    if (levels == isoSurfaceCache.end())
        return nullptr;
    const auto surface = levels->second.find(level);
    return surface == levels->second.end() ? nullptr : surface->second;
}

WOIsoSurface* IsoSurfaceCache::store(std::int32_t scenario, std::int32_t field, float level, WOIsoSurface* surface)
{
    WOIsoSurface*& entry = isoSurfaceCache[{scenario, field}][level];
    // Storing the pointer already there returns null, so the returned pointer is never the one
    // just stored.
    WOIsoSurface* const replaced = entry == surface ? nullptr : entry;
    entry = surface;
    return replaced;
}

std::vector<WOIsoSurface*> IsoSurfaceCache::surfaces() const
{
    std::vector<WOIsoSurface*> all;
    for (const auto& [key, levels] : isoSurfaceCache)
        for (const auto& [level, surface] : levels)
            if (surface != nullptr && std::find(all.begin(), all.end(), surface) == all.end())
                all.push_back(surface);
    return all;
}

std::vector<float> IsoSurfaceCache::cacheLevels(float start, float stop, float increment)
{
    std::vector<float> levels;
    for (float level = start; level <= stop; level += increment)
    {
        // Too small an increment stops moving the float sum: the level would never pass stop.
        if (!(level + increment > level))
        {
            std::cout << "ERROR: an isosurface cache needs an increment that moves the level past " << stop
                      << "; got " << increment << std::endl;
            return {};
        }
        levels.push_back(level);
    }
    return levels;
}

bool IsoSurfaceCache::startAnimation(std::int32_t scenario, std::int32_t field, std::int64_t nowTicks)
{
    // operator[] creates an empty level map for a new key, which then makes the start fail.
    animatedLevels = &isoSurfaceCache[{scenario, field}];
    isoAnimationPosition = animatedLevels->rbegin();
    isoAnimationLastSwitch = nowTicks;
    isoAnimationOn = !animatedLevels->empty();
    return isoAnimationOn;
}

std::optional<IsoSurfaceCache::AnimationStep> IsoSurfaceCache::stepAnimation(std::int64_t nowTicks)
{
    if (!isoAnimationOn || nowTicks - isoAnimationLastSwitch < kAnimationTicks)
        return std::nullopt;
    AnimationStep step;
    // Dereferences the current position, so the level map must still hold that entry since the
    // start.
    step.hidden = isoAnimationPosition->second;
    if (++isoAnimationPosition == animatedLevels->rend())
        isoAnimationPosition = animatedLevels->rbegin();
    step.shown = isoAnimationPosition->second;
    isoAnimationLastSwitch = nowTicks;
    return step;
}

} // namespace Kelm
