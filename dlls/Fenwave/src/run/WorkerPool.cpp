#include "run/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <system_error>

namespace fenwave {

namespace {

// Each helper reserves a stack in the address space; the i386 library keeps
// room for its point stores.
constexpr int kMostThreads = sizeof(void*) == 4 ? 16 : 512;

} // namespace

int machineThreadCount()
{
    int count = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int usable = CPU_COUNT(&allowed);
        if (usable > 0 && (count <= 0 || usable < count))
            count = usable;
    }
    return std::clamp(count, 1, kMostThreads);
}

WorkerPool::WorkerPool(int threads)
{
    const int helpers = std::clamp(threads, 1, kMostThreads) - 1;
    helpers_.reserve(static_cast<std::size_t>(helpers));
    for (int i = 0; i < helpers; ++i) {
        try {
            helpers_.emplace_back(&WorkerPool::helperLoop, this);
        } catch (const std::system_error&) {
            break;
        }
    }
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& helper : helpers_)
        helper.join();
}

void WorkerPool::workParts(std::unique_lock<std::mutex>& lock)
{
    while (next_ < parts_) {
        const int part = next_++;
        const std::function<void(int)>& task = *task_;
        lock.unlock();
        std::exception_ptr error;
        try {
            task(part);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (error && !error_)
            error_ = error;
        --unfinished_;
    }
}

void WorkerPool::helperLoop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // No job was handed out before the pool was made; one handed out since,
    // while this thread was still starting, is joined late.
    unsigned long long seen = 0;
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || job_ != seen; });
        if (quit_)
            return;
        seen = job_;
        ++busyHelpers_;
        workParts(lock);
        --busyHelpers_;
        if (unfinished_ == 0 && busyHelpers_ == 0)
            finished_.notify_all();
    }
}

void WorkerPool::run(int parts, const std::function<void(int)>& task)
{
    if (parts <= 0)
        return;
    if (helpers_.empty() || parts == 1) {
        for (int part = 0; part < parts; ++part)
            task(part);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    task_ = &task;
    parts_ = parts;
    next_ = 0;
    unfinished_ = parts;
    error_ = nullptr;
    ++job_;
    wake_.notify_all();
    workParts(lock);
    // A helper still inside the job may yet read task_ or the counters.
    finished_.wait(lock, [&] { return unfinished_ == 0 && busyHelpers_ == 0; });
    task_ = nullptr;
    parts_ = 0;
    next_ = 0;
    const std::exception_ptr error = error_;
    error_ = nullptr;
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}

void runParts(WorkerPool* pool, int parts, const std::function<void(int)>& task)
{
    if (pool != nullptr) {
        pool->run(parts, task);
        return;
    }
    for (int part = 0; part < parts; ++part)
        task(part);
}

void runSlices(WorkerPool* pool, int count, int perThread, const std::function<void(int, int)>& task)
{
    const int threads = pool != nullptr ? pool->size() : 1;
    const int parts = static_cast<int>(std::min<long long>(count, static_cast<long long>(threads) * perThread));
    const auto start = [&](int part) { return static_cast<int>(static_cast<long long>(count) * part / parts); };
    runParts(pool, parts, [&](int part) { task(start(part), start(part + 1)); });
}

} // namespace fenwave
