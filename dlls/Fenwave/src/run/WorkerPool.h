#pragma once
// Helper threads that, together with the thread that hands them a job, work
// through the numbered parts of that job. A run's worker owns one for the
// length of the run, so every helper is joined before the run reports its end.
#include <atomic>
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
    // `threads` counts the calling thread. The helpers are started on a
    // thread of their own, so that the caller goes on at once (starting a
    // thread takes a good part of a millisecond on a virtual machine); jobs
    // handed out before a helper runs are joined by it late. Helpers that
    // cannot be started are done without; a pool of one runs every part on
    // the calling thread.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The threads asked for, the calling one included.
    int size() const { return threads_; }

    // Calls task(part) once for each part in [0, parts), on the helpers and on
    // the calling thread, and returns when every call has returned. Parts are
    // taken in increasing order, so a part may wait for the parts before it,
    // which are all under way by then. The first exception a part throws is
    // thrown again here.
    void run(int parts, const std::function<void(int)>& task);

private:
    void startHelpers();
    void helperLoop();
    bool jobWaiting(unsigned long long seen) const;
    // Takes parts of the current job until none is left.
    void workParts();
    // No part unfinished and no helper inside the job.
    bool settled() const;
    // `lock` is held on entry and on return.
    void waitUntilSettled(std::unique_lock<std::mutex>& lock);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    const int threads_;
    std::thread starter_;
    std::vector<std::thread> helpers_;   // grown by starter_ under the mutex
    // Set under the mutex before the job is handed out.
    const std::function<void(int)>* task_ = nullptr;
    int parts_ = 0;
    std::atomic<int> next_{0};
    std::atomic<int> unfinished_{0};
    // Changed under the mutex; read without it by threads that look for work
    // or for the job's end before they sleep.
    std::atomic<int> busyHelpers_{0};
    std::atomic<unsigned long long> job_{0};
    std::atomic<bool> quit_{false};
    std::exception_ptr error_;
};

// Returns once `counter` reads 0, looking for it a while before it sleeps;
// whoever brings it to 0 calls counter.notify_all().
void waitForZero(const std::atomic<int>& counter);

// [0, count) cut into `parts` even slices, slice `part` being
// [begin(part), begin(part + 1)).
struct Slicing {
    int count = 0;
    int parts = 0;
    int begin(int part) const { return static_cast<int>(static_cast<long long>(count) * part / parts); }
};

// `perThread` slices for each thread of `pool` (more slices than threads even
// out slices of unequal cost), and no more slices than `count`.
Slicing slicesFor(const WorkerPool* pool, int count, int perThread);

// [0, count) cut for slices of unlike cost: each slice takes about a
// (2 x threads)-th of what is left, but no fewer than `smallest` items, so
// that the last slices are short and the threads finish close together.
// Slice `part` is [bounds[part], bounds[part + 1]); no slices for no items.
void shrinkingSlices(const WorkerPool* pool, int count, int smallest, std::vector<int>& bounds);

// Runs task(part) for every part on `pool`, or in order on the calling thread
// when there is no pool.
void runParts(WorkerPool* pool, int parts, const std::function<void(int)>& task);

// Runs task(begin, end) for each slice of slicesFor(pool, count, perThread).
void runSlices(WorkerPool* pool, int count, int perThread, const std::function<void(int, int)>& task);

} // namespace fenwave
