#pragma once

#include <cstddef>
#include <map>
#include <optional>

namespace Kelm
{

// Places runs of units (vertices, bytes) in a buffer of fixed capacity, first fit. A released run
// merges with its free neighbours, so a buffer emptied in any order is one free run again and no
// sequence of places and releases leaks capacity.
class BufferRangeAllocator
{
public:
    explicit BufferRangeAllocator(std::size_t capacity);

    // The start of a run of count units, a multiple of alignment; nothing when no free run holds it.
    // A run of 0 units takes nothing and starts at 0.
    std::optional<std::size_t> allocate(std::size_t count, std::size_t alignment = 1);
    // Gives back a run that allocate handed out; a run of 0 units gives back nothing.
    void release(std::size_t start, std::size_t count);

    std::size_t getFreeUnits() const;
    // The longest run that allocate could hand out now with alignment 1.
    std::size_t getLongestFreeRun() const;

private:
    std::map<std::size_t, std::size_t> freeRuns; // start, length; never adjacent, never empty
};

} // namespace Kelm
