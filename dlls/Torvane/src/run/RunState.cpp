/*
 * Runs one calculation at a time on a worker thread. start claims the running state atomically,
 * checks the name and directory, and launches work; work runs vor_worker and maps its code to a
 * final state. progress reads that state and the worker's percentage from the host's thread, and
 * the destructor stops and joins any worker left.
 */
#include "run/RunState.h"

#include "run/ResultCodes.h"
#include "run/RunChannels.h"
#include "run/VorWorker.h"

#include <cstring>
#include <system_error>

namespace torvane {

namespace {

// 0 is done and -1 interrupted; every other code, including each error code, becomes the error
// state.
int finalState(int code)
{
    if (code == kResultDone)
        return kStateDone;
    if (code == kResultInterrupted)
        return kStateInterrupted;
    return kStateError;
}

}  // namespace

RunState::RunState(std::ostream* traceLog, std::ostream& console) : traceLog_(traceLog), console_(console) {}

RunState::~RunState()
{
    // The stop request must be set before the join, or the destructor would wait for a whole run
    // to finish.
    stopRequest_ = true;
    if (worker_.joinable())
        worker_.join();
}

std::string RunState::runDirectoryOf(const std::string& directory)
{
    // An empty directory is the working directory; a trailing "\" from a
    // Windows caller is a separator.
    if (directory.empty())
        return directory;
    std::string result = directory;
    if (result.back() == '\\')
        result.back() = '/';
    else if (result.back() != '/')
        result.push_back('/');
    return result;
}

int RunState::start(const char* name, const char* directory)
{
    // Only one caller can move the state from a non-running value to running; a concurrent start
    // sees running and gets 1. A weak compare-exchange may fail spuriously, which simply reloads
    // current and retries.
    int current = state_.load();
    do {
        if (current == kStateRunning)
            return 1;
    } while (!state_.compare_exchange_weak(current, kStateRunning));

    // The previous worker has made its last move; collect its thread.
    if (worker_.joinable())
        worker_.join();
    const std::string runName = name != nullptr ? name : "";
    const std::string runDirectory = directory != nullptr ? runDirectoryOf(directory) : std::string();
    // The 4 is the input extension. A 255-character directory with a 13-character name needs 272
    // characters, over 271, and is refused.
    if (name == nullptr || directory == nullptr || runName.size() > kMaxRunName ||
        runDirectory.size() > kMaxRunDirectory || runDirectory.size() + runName.size() + 4 > kMaxInputPath) {
        // A refused start leaves the error state rather than idle, so progress then reports 3 with
        // 0%.
        state_ = kStateError;
        return 3;
    }
    runName_ = runName;
    runDirectory_ = runDirectory;
    progress_ = 0;
    // Both are reset before the thread exists, so a stop raised before this start cannot end the
    // new run.
    stopRequest_ = false;
    try {
        worker_ = std::thread(&RunState::work, this);
    } catch (const std::system_error&) {
        state_ = kStateError;
        return 3;
    }
    return 0;
}

void RunState::work()
{
    // The channels refer to this object's atomics, so the host's stop and progress calls reach the
    // worker; threads stays 0, the machine's count.
    const RunChannels channels{console_, traceLog_, progress_, stopRequest_};
    state_ = finalState(vor_worker(runDirectory_, runName_, channels));
}

int RunState::progress(int* percent) const
{
    const int state = state_.load();
    int shown = 0;
    if (state == kStateDone || state == kStateInterrupted) {
        shown = 100;
    } else if (state != kStateIdle && state != kStateError) {
        const int running = progress_.load();
        // Worker progress 0 shows as 1 and 100 as 99, so 100 appears only once the state has
        // ended; idle and error show 0.
        shown = running <= 0 ? 1 : (running > 99 ? 99 : running);
    }
    if (percent != nullptr)
        *percent = shown;
    return state;
}

}  // namespace torvane
