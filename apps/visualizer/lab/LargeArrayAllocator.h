#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Memory for the arrays of a mesh and of the passes that build it, which reach hundreds of
// megabytes and are filled once, front to back. An array of a megabyte or more is mapped on
// its own and backed by huge pages where the system allows it, so that filling it takes one page
// fault per 2 MB instead of one per 4 KB; smaller ones come from the ordinary heap. Elements are
// default-initialised, so an array of integers that is about to be overwritten is not zeroed first.
namespace LargeArrayMemory
{
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this the heap serves, and reuses what earlier arrays freed; above it a huge page wastes
// at most half of what it holds.
constexpr std::size_t kLeastMapped = kHugePage / 2;

void* allocate(std::size_t bytes);
void release(void* memory, std::size_t bytes) noexcept;
} // namespace LargeArrayMemory

template <typename T> class LargeArrayAllocator
{
public:
    using value_type = T;

    LargeArrayAllocator() = default;
    template <typename U> LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(LargeArrayMemory::allocate(count * sizeof(T)));
    }
    void deallocate(T* memory, std::size_t count) noexcept { LargeArrayMemory::release(memory, count * sizeof(T)); }

    template <typename U> void construct(U* at) { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(static_cast<Args&&>(args)...);
    }

    template <typename U> bool operator==(const LargeArrayAllocator<U>&) const noexcept { return true; }
};

template <typename T> using LargeArray = std::vector<T, LargeArrayAllocator<T>>;
