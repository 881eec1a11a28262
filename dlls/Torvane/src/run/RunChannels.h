#pragma once

#include "run/FreeMemory.h"

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>

namespace torvane {

// What a run shares with the world outside its files: the console (standard
// output in the library), the trace log, and the progress and stop request
// shared with the host's thread.
struct RunChannels {
    std::ostream& console;
    std::ostream* traceLog;  // null when the trace log could not be opened
    std::atomic<int>& progress;
    const std::atomic<bool>& stopRequest;
    // Threads the simulation computes on, its own included: 0 takes what the
    // machine gives; tests and the benchmark choose.
    int threads = 0;
    // What the machine's memory can still take; tests give their own.
    std::uint64_t (*measureFreeMemory)() = freeMemory;

    void consoleLine(const std::string& text) const { console << text << '\n'; }
    void flushedConsoleLine(const std::string& text) const { console << text << std::endl; }
    void traceLine(const std::string& text) const
    {
        if (traceLog != nullptr)
            *traceLog << text << std::endl;
    }
};

}  // namespace torvane
