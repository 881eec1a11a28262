#pragma once

#include "lab/LargeArrayAllocator.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// A list that grows by whole blocks, which never move: appending copies nothing that is already
// in, and each block is filled once, front to back. Blocks double in size up to a few megabytes.
// Even the first is one the allocator maps on its own: a heap block's fresh pages fault one by one,
// which took most of an extraction's time on a 128^3 grid.
template <typename T> class BlockList
{
public:
    std::size_t size() const { return count; }

    void append(const T* first, std::size_t n)
    {
        LargeArray<T>& block = roomFor(n);
        block.insert(block.end(), first, first + n);
        count += n;
    }

    // Room for n more elements in a row, default-initialised, to be written by the caller.
    T* extend(std::size_t n)
    {
        LargeArray<T>& block = roomFor(n);
        block.resize(block.size() + n);
        count += n;
        return block.data() + block.size() - n;
    }

    template <typename Visit> void forEach(Visit&& visit) const
    {
        for (const LargeArray<T>& block : blocks)
            for (const T& element : block)
                visit(element);
    }

    void clear()
    {
        blocks.clear();
        count = 0;
    }

private:
    static constexpr std::size_t kFirstBlockBytes = LargeArrayMemory::kLeastMapped;
    static constexpr std::size_t kLargestBlockBytes = std::size_t{8} << 20;

    LargeArray<T>& roomFor(std::size_t n)
    {
        if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < n)
        {
            const std::size_t bytes = blocks.empty()
                                          ? kFirstBlockBytes
                                          : std::min(2 * blocks.back().capacity() * sizeof(T), kLargestBlockBytes);
            blocks.emplace_back().reserve(std::max(bytes / sizeof(T), n));
        }
        return blocks.back();
    }

    std::vector<LargeArray<T>> blocks;
    std::size_t count = 0;
};
