#pragma once

#include <cstdint>

namespace torvane {

// Bytes of memory a run can take now without swapping: the kernel's estimate
// of the memory available, within a control group's limit. What cannot be
// measured sets no limit.
std::uint64_t freeMemory();

}  // namespace torvane
