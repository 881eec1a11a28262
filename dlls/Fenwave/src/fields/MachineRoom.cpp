/*
 * Measures free memory as the smallest of the kernel's available-memory figure, the control
 * group's remaining room and the largest size_t, and measures free disk space on the scratch file
 * system. Any figure that cannot be read comes back as kUnknown, the largest value, so it never
 * wins the minimum.
 */
#include "fields/MachineRoom.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <limits>

namespace fenwave {

namespace {

// The largest uint64 value marks an unmeasured figure, so it drops out of every std::min.
constexpr std::uint64_t kUnknown = std::numeric_limits<std::uint64_t>::max();

std::uint64_t availableFromMeminfo()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    // Each line parses as a key and a number, and getline skips the rest of the line, its unit;
    // without a MemAvailable line the free physical pages are used instead.
    while (meminfo >> key >> kilobytes) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:")
            return kilobytes * 1024;
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                                     : kUnknown;
}

std::uint64_t readNumber(const char* path)
{
    std::ifstream in(path);
    std::uint64_t value = 0;
    return in >> value ? value : kUnknown;   // "max" reads as no number: no limit
}

// Room left under a version 2 control group's memory limit.
std::uint64_t controlGroupRoom()
{
    const std::uint64_t limit = readNumber("/sys/fs/cgroup/memory.max");
    const std::uint64_t used = readNumber("/sys/fs/cgroup/memory.current");
    if (limit == kUnknown || used == kUnknown)
        return kUnknown;
    // Usage above the limit gives 0 rather than wrapping round.
    return limit > used ? limit - used : 0;
}

} // namespace

MachineRoom measureMachineRoom(const std::string& scratchDirectory)
{
    MachineRoom room;
    room.memory = std::min({availableFromMeminfo(), controlGroupRoom(),
                            static_cast<std::uint64_t>(std::numeric_limits<std::size_t>::max())});
    // What cannot be measured sets no limit: writing then fails where it must.
    struct statvfs disk {};
    // An empty directory name measures the current directory.
    room.disk = ::statvfs(scratchDirectory.empty() ? "." : scratchDirectory.c_str(), &disk) == 0
                    ? static_cast<std::uint64_t>(disk.f_bavail) * static_cast<std::uint64_t>(disk.f_frsize)
                    : kUnknown;
    return room;
}

} // namespace fenwave
