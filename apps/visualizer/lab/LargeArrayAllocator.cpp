#include "lab/LargeArrayAllocator.h"

#include <sys/mman.h>

#include <cstdint>

namespace
{

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMapLargeArrays = false; // the heap's arrays are the ones AddressSanitizer guards
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMapLargeArrays = false;
#else
constexpr bool kMapLargeArrays = true;
#endif
#else
constexpr bool kMapLargeArrays = true;
#endif

bool isMapped(std::size_t bytes) { return kMapLargeArrays && bytes >= LargeArrayMemory::kLeastMapped; }

std::size_t roundedUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

} // namespace

namespace LargeArrayMemory
{

void* allocate(std::size_t bytes)
{
    if (!isMapped(bytes))
        return ::operator new(bytes);
    // Huge pages need a start on a 2 MB boundary: map a page more and trim both ends.
    const std::size_t length = roundedUp(bytes, kHugePage);
    if (length < bytes || length + kHugePage < length)
        throw std::bad_alloc();
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = roundedUp(start, kHugePage);
    if (aligned > start)
        munmap(mapped, aligned - start);
    if (const std::size_t tail = start + kHugePage - aligned; tail > 0)
        munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Advice only: without huge pages the array works the same, only slower to fill.
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

void release(void* memory, std::size_t bytes) noexcept
{
    if (memory == nullptr)
        return;
    if (!isMapped(bytes))
        ::operator delete(memory);
    else
        munmap(memory, roundedUp(bytes, kHugePage));
}

} // namespace LargeArrayMemory
