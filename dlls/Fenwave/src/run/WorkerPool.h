#pragma once
// Helper threads that, together with the thread that hands them a job, work
// through the numbered parts of that job. A run's worker owns one for the
// length of the run, so every helper is joined before the run reports its end.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fenwave {

// The threads this machine gives the calling thread: its cores, fewer when
// the thread's CPU affinity allows fewer; at least 1.
int machineThreadCount();

class WorkerPool {
public:
    // `threads` counts the calling thread. Helpers that cannot be started are
    // done without; a pool of one runs every part on the calling thread.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return static_cast<int>(helpers_.size()) + 1; }

    // Calls task(part) once for each part in [0, parts), on the helpers and on
    // the calling thread, and returns when every call has returned. The first
    // exception a part throws is thrown again here.
    void run(int parts, const std::function<void(int)>& task);

private:
    void helperLoop();
    // Takes parts of the current job until none is left; `lock` is held on
    // entry and on return.
    void workParts(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::vector<std::thread> helpers_;
    const std::function<void(int)>* task_ = nullptr;
    int parts_ = 0;
    int next_ = 0;
    int unfinished_ = 0;
    int busyHelpers_ = 0;
    unsigned long long job_ = 0;
    bool quit_ = false;
    std::exception_ptr error_;
};

// Runs task(part) for every part on `pool`, or in order on the calling thread
// when there is no pool.
void runParts(WorkerPool* pool, int parts, const std::function<void(int)>& task);

// Cuts [0, count) into even slices, `perThread` for each thread of the pool
// (more slices than threads even out slices of unequal cost), and runs
// task(begin, end) for each.
void runSlices(WorkerPool* pool, int count, int perThread, const std::function<void(int, int)>& task);

} // namespace fenwave
