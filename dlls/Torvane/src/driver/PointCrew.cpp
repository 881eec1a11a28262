/*
 * Computes a segment's points on a crew of threads and hands them over strictly in point order.
 * Threads claim points from one shared counter under a single mutex and compute each point with
 * the lock released. A ring of flags records which points are finished. Whichever thread finds the
 * next point due already computed delivers that point and every computed point after it. A
 * condition variable wakes threads held back by the window or by a halt, and the helper threads
 * are joined before a stored failure is rethrown.
 */
#include "driver/PointCrew.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace torvane {

int machineThreadCount()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // With pid 0 the mask is the calling thread's own, so a pinned caller counts only its allowed
    // CPUs.
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    // hardware_concurrency may report 0, so the count is raised to at least 1.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Points computed but not yet handed over stay few: a slow point holds the
// others back only this far, and what the crew keeps does not grow with the
// segment.
PointCrew::PointCrew(int points, int threads)
    : points_(std::max(points, 0)), threads_(std::clamp(threads, 1, std::max(points_, 1))), window_(4 * threads_)
{
}

int PointCrew::run(const std::function<void(int, int)>& compute, const std::function<bool(int)>& deliver)
{
    const int ahead = window_;
    std::mutex mutex;
    std::condition_variable moved;
    // Whether point m is computed, at m % ahead.
    std::vector<char> computed(static_cast<std::size_t>(ahead), 0);
    const auto slot = [ahead](int point) { return static_cast<std::size_t>(point % ahead); };
    int next = 0;
    int delivered = 0;
    bool halted = false;
    std::exception_ptr failure;

    const auto work = [&](int thread) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // A point is taken only while it lies within `ahead` of the next undelivered one, so
            // its flag slot is free. For example, with a window of 8 and 3 delivered, points 3 to
            // 10 may be in hand and point 11 waits.
            moved.wait(lock, [&] { return halted || next >= points_ || next < delivered + ahead; });
            if (halted || next >= points_)
                return;
            const int point = next++;
            lock.unlock();
            compute(thread, point);
            lock.lock();
            computed[slot(point)] = 1;
            try {
                // deliver runs under the mutex, so its calls never overlap and come in order.
                while (!halted && delivered < points_ && computed[slot(delivered)]) {
                    if (deliver(delivered)) {
                        // The slot is cleared before advancing so that point delivered + ahead
                        // starts unmarked.
                        computed[slot(delivered)] = 0;
                        ++delivered;
                    } else {
                        halted = true;
                    }
                }
            } catch (...) {
                // A throwing deliver halts the crew, and the exception is kept for the caller.
                failure = std::current_exception();
                halted = true;
            }
            moved.notify_all();
        }
    };

    std::vector<std::thread> helpers;
    for (int thread = 1; thread < threads_; ++thread) {
        try {
            helpers.emplace_back(work, thread);
        } catch (const std::system_error&) {
            // A thread that cannot start leaves the crew smaller, and thread 0 always works.
            break;
        }
    }
    work(0);
    for (std::thread& helper : helpers)
        helper.join();
    if (failure)
        std::rethrow_exception(failure);
    // A refused point is not counted.
    return delivered;
}

}  // namespace torvane
