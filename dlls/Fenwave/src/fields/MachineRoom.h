#pragma once
// What the machine can give a run's point stores now: free memory, and free
// space on the disk that holds the scratch directory.
#include <cstdint>
#include <string>

namespace fenwave {

struct MachineRoom {
    std::uint64_t memory = 0;   // bytes
    std::uint64_t disk = 0;     // bytes
};

// The kernel's estimate of the memory available without swapping (within a
// control group's limit, and within the address space of this word size),
// and the space free to this user on the scratch directory's file system.
// What cannot be measured is given as the largest value.
MachineRoom measureMachineRoom(const std::string& scratchDirectory);

} // namespace fenwave
