/*
 * Checks the iso-surface cache in three areas: the levels it builds from a start, stop and
 * increment; exact lookup and replacement of surfaces stored under a scenario, a second key and a
 * level; and the timed animation that steps through one key's levels. Every surface is an address
 * inside a four-byte array, so the tests only compare pointers and never dereference them.
 */
#include "lab/IsoSurfaceCache.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <sstream>

using Kelm::IsoSurfaceCache;
using Kelm::WOIsoSurface;

namespace
{

// Stand-ins: the cache only files and hands back the surfaces' addresses.
std::array<char, 4> storage;
// Distinct addresses for i from 0 to 3, the size of storage.
WOIsoSurface* surface(int i) { return reinterpret_cast<WOIsoSurface*>(&storage[static_cast<std::size_t>(i)]); }

} // namespace

TEST(IsoSurfaceCacheTest, TheLabWindowsDefaultRangeGivesNineteenLevels)
{
    // The float sum of 1e-6 steps passes 2e-5 after the 19th level, so 2e-5 itself is not made.
    const std::vector<float> levels = IsoSurfaceCache::cacheLevels(1e-6f, 2e-5f, 1e-6f);
    // 2e-5 / 1e-6 would give 20 levels in exact arithmetic, but float rounding of the running sum
    // leaves 19.
    ASSERT_EQ(levels.size(), 19u);
    EXPECT_EQ(levels.front(), 1e-6f);
    std::ostringstream last;
    last << levels.back();
    EXPECT_EQ(last.str(), "1.9e-05");
    // A single level when start equals stop.
    EXPECT_EQ(IsoSurfaceCache::cacheLevels(0.5f, 0.5f, 1.0f), std::vector<float>{0.5f});
}

TEST(IsoSurfaceCacheTest, IncrementsThatNeverPassTheStopAreRefused)
{
    // 1 no longer moves the float sum once it reaches 2^24.
    for (const auto& [start, stop, increment] :
         std::vector<std::array<float, 3>>{{1.0f, 2.0f, 0.0f},
                                           {1.0f, 2.0f, -1e-6f},
                                           {1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN()},
                                           {1.0f, 2.0f, 1e-12f},
                                           {16777000.0f, 16777300.0f, 1.0f}})
    {
        // Output is captured before the call, so the line printed on refusal can be checked below.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(IsoSurfaceCache::cacheLevels(start, stop, increment).empty()) << increment;
        // An rfind at position 0 that returns 0 means the output begins with "ERROR: ".
        EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR: ", 0), 0u) << increment;
    }
}

TEST(IsoSurfaceCacheTest, ALevelIsFoundExactlyAndTheUnsavedSceneNever)
{
    IsoSurfaceCache cache;
    EXPECT_EQ(cache.store(2, 0, 1e-5f, surface(0)), nullptr);
    EXPECT_EQ(cache.find(2, 0, 1e-5f), surface(0));
    // A level that differs by one part in 100000 misses, so levels are matched exactly and not
    // within a tolerance.
    EXPECT_EQ(cache.find(2, 0, 1.00001e-5f), nullptr);
    EXPECT_EQ(cache.find(2, 1, 1e-5f), nullptr);
    EXPECT_EQ(cache.find(3, 0, 1e-5f), nullptr);

    // Scenario -1 extracts anew every time; its entry is replaced and the old one handed back.
    EXPECT_EQ(cache.store(-1, 1, 1e-5f, surface(1)), nullptr);
    // A surface stored under scenario -1 is never returned by find, even right after it was
    // stored.
    EXPECT_EQ(cache.find(-1, 1, 1e-5f), nullptr);
    EXPECT_EQ(cache.store(-1, 1, 1e-5f, surface(2)), surface(1));
    // Storing the surface already held returns null, so only a different surface displaces the old
    // one and hands it back.
    EXPECT_EQ(cache.store(-1, 1, 1e-5f, surface(2)), nullptr);
}

TEST(IsoSurfaceCacheTest, AnimationWalksDownFromTheHighestLevelEvery101Milliseconds)
{
    IsoSurfaceCache cache;
    cache.store(2, 0, 1.0f, surface(1));
    cache.store(2, 0, 2.0f, surface(2));
    cache.store(2, 0, 3.0f, surface(3));
    // The level 9 surface has second key 1, so it stays out of the animation of key (2, 0).
    cache.store(2, 1, 9.0f, surface(0));
    ASSERT_TRUE(cache.startAnimation(2, 0, 1000));
    // One tick short of kAnimationTicks after the start time gives no step.
    EXPECT_FALSE(cache.stepAnimation(1000 + IsoSurfaceCache::kAnimationTicks - 1));

    std::int64_t now = 1000;
    std::vector<WOIsoSurface*> hidden, shown;
    for (int step = 0; step < 3; ++step)
    {
        now += IsoSurfaceCache::kAnimationTicks;
        const auto next = cache.stepAnimation(now);
        ASSERT_TRUE(next);
        hidden.push_back(next->hidden);
        shown.push_back(next->shown);
    }
    // Starting at the highest level, 3, each step shows the next lower level and wraps from level
    // 1 back to 3. The hidden surface is always the one shown before it.
    EXPECT_EQ(shown, (std::vector<WOIsoSurface*>{surface(2), surface(1), surface(3)}));
    EXPECT_EQ(hidden, (std::vector<WOIsoSurface*>{surface(3), surface(2), surface(1)}));

    cache.stopAnimation();
    // Once stopped, no step comes, however much time passes.
    EXPECT_FALSE(cache.stepAnimation(now + 10 * IsoSurfaceCache::kAnimationTicks));
}

TEST(IsoSurfaceCacheTest, AnimationOfAnEmptyCacheDoesNothing)
{
    IsoSurfaceCache cache;
    // With nothing stored under the key, starting fails and the cache does not count as animating.
    EXPECT_FALSE(cache.startAnimation(5, 0, 0));
    EXPECT_FALSE(cache.isAnimating());
    EXPECT_FALSE(cache.stepAnimation(IsoSurfaceCache::kAnimationTicks));
}
