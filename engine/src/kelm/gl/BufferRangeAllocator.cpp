/*
 * Keeps the free space as a map of disjoint, non-adjacent runs keyed by start. allocate splits the
 * first run that fits, release merges a returned run with the free runs just after and before it,
 * and the queries scan the map.
 */
#include "gl/BufferRangeAllocator.h"

#include <algorithm>
#include <iterator>

namespace Kelm
{

BufferRangeAllocator::BufferRangeAllocator(std::size_t capacity)
{
    // With capacity 0 no run exists, so every non-empty allocate fails.
    if (capacity > 0)
        freeRuns.emplace(0, capacity);
}

std::optional<std::size_t> BufferRangeAllocator::allocate(std::size_t count, std::size_t alignment)
{
    if (count == 0)
        return 0;
    alignment = std::max<std::size_t>(alignment, 1);
    for (auto run = freeRuns.begin(); run != freeRuns.end(); ++run)
    {
        const auto [runStart, runLength] = *run;
        // Rounds up to the alignment: a run at 3 with alignment 4 gives start 4 and padding 1.
        const std::size_t start = (runStart + alignment - 1) / alignment * alignment;
        const std::size_t padding = start - runStart;
        // The second test runs only when padding is below runLength, so the subtraction cannot
        // wrap.
        if (padding >= runLength || runLength - padding < count)
            continue;
        const std::size_t tail = runLength - padding - count;
        // Padding and tail lie inside the old run, so they never touch another free run.
        freeRuns.erase(run);
        if (padding > 0)
            freeRuns.emplace(runStart, padding);
        if (tail > 0)
            freeRuns.emplace(start + count, tail);
        return start;
    }
    return std::nullopt;
}

void BufferRangeAllocator::release(std::size_t start, std::size_t count)
{
    if (count == 0)
        return;
    std::size_t end = start + count;
    auto next = freeRuns.lower_bound(start);
    // A free run starting exactly at end is absorbed into the released one.
    if (next != freeRuns.end() && next->first == end)
    {
        end += next->second;
        next = freeRuns.erase(next);
    }
    if (next != freeRuns.begin())
    {
        const auto previous = std::prev(next);
        // For example, free [0,4), a release of 4..6 and a free [6,9) become [0,9), grown in
        // place.
        if (previous->first + previous->second == start)
        {
            previous->second = end - previous->first;
            return;
        }
    }
    freeRuns.emplace_hint(next, start, end - start);
}

std::size_t BufferRangeAllocator::getFreeUnits() const
{
    std::size_t total = 0;
    for (const auto& [start, length] : freeRuns)
        total += length;
    return total;
}

std::size_t BufferRangeAllocator::getLongestFreeRun() const
{
    std::size_t longest = 0;
    for (const auto& [start, length] : freeRuns)
        longest = std::max(longest, length);
    return longest;
}

} // namespace Kelm
