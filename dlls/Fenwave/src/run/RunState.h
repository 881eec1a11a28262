#pragma once
// Run state shared by the exports (caller's thread) and the worker of the one
// run a loaded library can hold.
#include <atomic>
#include <cstdint>

namespace fenwave {

enum RunStateValue : std::int32_t {
    kIdle = 0,
    kRunning = 1,
    kFinished = 2,
    kFailed = 3,
    kStopped = 4,
};

struct RunState {
    std::atomic<std::int32_t> state{kIdle};
    std::atomic<std::int32_t> percent{0};
    std::atomic<bool> stopRequested{false};

    // The percentage a caller is shown for the current state.
    std::int32_t reportedPercent(std::int32_t stateSeen) const;
};

// The library's one run state.
RunState& runState();

} // namespace fenwave
