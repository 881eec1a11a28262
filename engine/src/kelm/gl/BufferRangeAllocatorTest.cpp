/*
 * Checks the allocator against hand-worked layouts and against a brute-force, unit-by-unit record
 * under random use. The record shows whether an aligned free stretch exists and how many units are
 * free, and every step must agree with it.
 */
#include "gl/BufferRangeAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace Kelm
{
namespace
{

TEST(BufferRangeAllocator, FillsToCapacityExactlyAndRefusesOneMore)
{
    BufferRangeAllocator runs(10);
    EXPECT_EQ(runs.allocate(4), 0u);
    EXPECT_EQ(runs.allocate(6), 4u);
    EXPECT_EQ(runs.allocate(1), std::nullopt);
    EXPECT_EQ(runs.getFreeUnits(), 0u);
    // Taking nothing always works and costs nothing.
    EXPECT_EQ(runs.allocate(0), 0u);
    runs.release(0, 0);
    EXPECT_EQ(runs.getFreeUnits(), 0u);
}

TEST(BufferRangeAllocator, ReleasedRunsMergeWithBothNeighboursInAnyOrder)
{
    // All six orders release three adjacent runs, so the merges meet a lone run, a left neighbour,
    // a right neighbour and both neighbours.
    const std::size_t orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders)
    {
        BufferRangeAllocator runs(30);
        // First fit in an empty buffer puts the runs at 0, 10 and 20.
        const std::size_t starts[3] = {*runs.allocate(10), *runs.allocate(10), *runs.allocate(10)};
        for (const std::size_t which : order)
            runs.release(starts[which], 10);
        EXPECT_EQ(runs.getLongestFreeRun(), 30u) << order[0] << order[1] << order[2];
        // A run of the full 30 fitting at 0 proves the releases left exactly one free run.
        EXPECT_EQ(runs.allocate(30), 0u);
    }
}

TEST(BufferRangeAllocator, AlignedRunsLeaveTheirPaddingForLaterPlaces)
{
    BufferRangeAllocator bytes(16);
    EXPECT_EQ(bytes.allocate(3), 0u);
    // 3 rounds up to the next multiple of 4.
    EXPECT_EQ(bytes.allocate(6, 4), 4u);
    // Unit 3, left over as padding, is the first run that fits a single unit.
    EXPECT_EQ(bytes.allocate(1), 3u);
    // 6 units are free (10 to 16), but from the multiple of 4 at 12 only 4 remain.
    EXPECT_EQ(bytes.allocate(5, 4), std::nullopt);
    EXPECT_EQ(bytes.allocate(4, 4), 12u);
    // The runs at 0..3, 3..4, 4..10 and 12..16 leave only units 10 and 11 free.
    EXPECT_EQ(bytes.getFreeUnits(), 2u);
}

// Random places and releases against a unit-by-unit record of what is taken: no run ever overlaps a
// live one, a run is refused only when no aligned stretch is free, and the count of free units
// always agrees.
TEST(BufferRangeAllocator, RandomPlacesAndReleasesAgreeWithAUnitByUnitRecord)
{
    constexpr std::size_t capacity = 200;
    // A fixed seed repeats the same sequence, so a failing step number can be reproduced.
    std::mt19937 random(20261215);
    BufferRangeAllocator runs(capacity);
    std::vector<bool> taken(capacity, false);
    struct Live
    {
        std::size_t start;
        std::size_t count;
    };
    std::vector<Live> live;
    // Tries every aligned start where count units fit, which is exactly the set of places allocate
    // may choose among.
    const auto freeStretchExists = [&](std::size_t count, std::size_t alignment) {
        for (std::size_t start = 0; start + count <= capacity; start += alignment)
        {
            bool free = true;
            for (std::size_t u = start; u < start + count && free; ++u)
                free = !taken[u];
            if (free)
                return true;
        }
        return false;
    };
    for (int step = 0; step < 20000; ++step)
    {
        // Allocation is forced when nothing is live; otherwise about one step in three releases.
        if (live.empty() || random() % 3 != 0)
        {
            const std::size_t count = 1 + random() % 24;
            // The alignment is 1, 2 or 4.
            const std::size_t alignment = std::size_t{1} << (random() % 3);
            const auto start = runs.allocate(count, alignment);
            ASSERT_EQ(start.has_value(), freeStretchExists(count, alignment)) << "step " << step;
            if (!start)
                continue;
            ASSERT_EQ(*start % alignment, 0u);
            for (std::size_t u = *start; u < *start + count; ++u)
            {
                // A taken unit here would mean the new run overlaps a live one.
                ASSERT_FALSE(taken[u]) << "step " << step << " unit " << u;
                taken[u] = true;
            }
            live.push_back({*start, count});
        }
        else
        {
            const std::size_t which = random() % live.size();
            runs.release(live[which].start, live[which].count);
            for (std::size_t u = live[which].start; u < live[which].start + live[which].count; ++u)
                taken[u] = false;
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(which));
        }
        const auto freeUnits = static_cast<std::size_t>(std::count(taken.begin(), taken.end(), false));
        ASSERT_EQ(runs.getFreeUnits(), freeUnits) << "step " << step;
    }
    // After every remaining run is released, the whole capacity must be one free run again.
    for (const Live& run : live)
        runs.release(run.start, run.count);
    EXPECT_EQ(runs.getLongestFreeRun(), capacity);
}

} // namespace
} // namespace Kelm
