#pragma once
// Starts a run on a worker thread, reports its state and takes a stop
// request. The process's working directory is never changed.
#include "deck/CommandSet.h"
#include "run/RunState.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>

namespace fenwave {

// The directory text with a "/" at its end, unless it is empty; a trailing
// "\" given by a caller counts as the separator.
std::string directoryPrefix(std::string_view directory);
bool canEnterDirectory(const std::string& directory);

class RunControl {
public:
    RunControl(RunState& state, CommandSet& commands) : state_(state), commands_(commands) {}
    ~RunControl();
    RunControl(const RunControl&) = delete;
    RunControl& operator=(const RunControl&) = delete;

    // 0 started, 1 a run is going, 2 no deck, 3 listing or field file, 4 input directory.
    int start(const char* name, const char* inputDirectory, const char* outputDirectory);
    int stop();
    int progress(int* percent);
    // Waits for the worker of the last run to end (tests and unload).
    void join();

    // A test hook standing in for a thread that cannot be started.
    void failThreadStartForTest(bool fail) { failThreadStart_ = fail; }
    // The threads a run computes on, its own worker included: 0 (the
    // library's choice) takes what the machine gives; tests and the benchmark
    // set it.
    void setThreadCount(int threads) { threads_ = threads; }

private:
    struct RunFiles {
        std::FILE* deck = nullptr;
        std::FILE* listing = nullptr;
        std::FILE* field = nullptr;
        std::string scratchDirectory;
    };

    int openFiles(const char* name, const char* inputDirectory, const char* outputDirectory, RunFiles& files);
    int fail(int code);
    void work(RunFiles files);
    // The run's end state: finished, failed or stopped.
    int interpret(RunFiles& files, Listing& listing, std::FILE*& fieldFile);

    RunState& state_;
    CommandSet& commands_;
    std::thread worker_;
    bool failThreadStart_ = false;
    int threads_ = 0;
};

// The library's one run control, working on the library's one model.
RunControl& moduleRunControl();

} // namespace fenwave
