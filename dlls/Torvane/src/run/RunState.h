#pragma once

#include <atomic>
#include <ostream>
#include <string>
#include <thread>

namespace torvane {

inline constexpr int kStateIdle = 0;
inline constexpr int kStateRunning = 1;
inline constexpr int kStateDone = 2;
inline constexpr int kStateError = 3;
inline constexpr int kStateInterrupted = 4;

// The library's one run at a time: its state, percentage and stop request,
// shared with the host's thread, and the worker thread that runs it.
class RunState {
public:
    // Longest run name and run directory (with its separator) accepted, and
    // of the two with the input extension together.
    static constexpr std::size_t kMaxRunName = 75;
    static constexpr std::size_t kMaxRunDirectory = 255;
    static constexpr std::size_t kMaxInputPath = 271;

    // traceLog may be null; console receives the worker's progress lines.
    RunState(std::ostream* traceLog, std::ostream& console);
    // Asks a running calculation to stop and waits for its worker.
    ~RunState();
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    // 0 started, 1 a run is already running, 3 refused or no thread.
    int start(const char* name, const char* directory);
    void stop() { stopRequest_ = true; }
    // Writes the percentage to show and returns the run state.
    int progress(int* percent) const;

    // The directory as the worker uses it: "" or ending in "/".
    static std::string runDirectoryOf(const std::string& directory);

private:
    void work();

    std::atomic<int> state_{kStateIdle};
    std::atomic<int> progress_{0};
    std::atomic<bool> stopRequest_{false};
    std::string runName_;
    std::string runDirectory_;
    std::ostream* traceLog_;
    std::ostream& console_;
    std::thread worker_;
};

}  // namespace torvane
