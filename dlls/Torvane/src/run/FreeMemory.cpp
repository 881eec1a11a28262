/*
 * Reports how many bytes a run can take: the smaller of the kernel's available memory and the room
 * left under the version 2 control group limit. Each source reports the largest uint64 when it
 * cannot measure, so std::min falls back to the other source, and the result is that largest value
 * only when neither can measure.
 */
#include "run/FreeMemory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>

namespace torvane {

namespace {

// As the largest value, this never wins std::min against a real measurement.
constexpr std::uint64_t kNoLimit = std::numeric_limits<std::uint64_t>::max();

std::uint64_t availableToTheKernel()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string rest;
    // Each meminfo line is a key, a number in kilobytes and a unit; the rest of the line is
    // discarded so that the next read starts on the next key.
    while (meminfo >> key >> kilobytes) {
        std::getline(meminfo, rest);
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    }
    // Without /proc/meminfo or its MemAvailable line, available physical pages times page size is
    // used; a non-positive answer from either call means no limit.
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                                     : kNoLimit;
}

std::uint64_t numberIn(const char* path)
{
    // A missing file fails the read just like "max" does.
    std::ifstream in(path);
    std::uint64_t value = 0;
    return in >> value ? value : kNoLimit;  // "max" is no number: no limit
}

// Room left under a version 2 control group's memory limit.
std::uint64_t leftInTheControlGroup()
{
    const std::uint64_t limit = numberIn("/sys/fs/cgroup/memory.max");
    const std::uint64_t used = numberIn("/sys/fs/cgroup/memory.current");
    if (limit == kNoLimit || used == kNoLimit)
        return kNoLimit;
    // Usage above the limit gives 0, not an unsigned wrap to a huge value.
    return limit > used ? limit - used : 0;
}

}  // namespace

std::uint64_t freeMemory()
{
    return std::min(availableToTheKernel(), leftInTheControlGroup());
}

}  // namespace torvane
