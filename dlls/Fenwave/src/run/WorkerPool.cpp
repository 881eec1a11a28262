#include "run/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <system_error>

namespace fenwave {

namespace {

// Each helper reserves a stack in the address space; the i386 library keeps
// room for its point stores.
constexpr int kMostThreads = sizeof(void*) == 4 ? 16 : 512;

// How long a thread out of work keeps looking for more before it sleeps: a
// run's jobs follow each other closer than this, and on a virtual machine a
// sleeping thread can take a millisecond or more to wake. While it looks it
// yields now and then to threads with work on a busy machine.
constexpr std::chrono::microseconds kSpin{2000};

void relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Polls `ready` for up to kSpin, yielding now and then to threads with work;
// true as soon as it holds.
template <class Ready>
bool spinUntil(const Ready& ready)
{
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
            relax();
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::yield();
    }
}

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

WorkerPool::WorkerPool(int threads) : threads_(std::clamp(threads, 1, kMostThreads))
{
    if (threads_ == 1)
        return;
    helpers_.reserve(static_cast<std::size_t>(threads_ - 1));
    try {
        starter_ = std::thread(&WorkerPool::startHelpers, this);
    } catch (const std::system_error&) {
        // No helper then: the calling thread does every part.
    }
}

void WorkerPool::startHelpers()
{
    for (int i = 1; i < threads_ && !quit_.load(); ++i) {
        std::thread helper;
        try {
            helper = std::thread(&WorkerPool::helperLoop, this);
        } catch (const std::system_error&) {
            return;
        }
        const std::lock_guard<std::mutex> lock(mutex_);
        helpers_.push_back(std::move(helper));
    }
}

WorkerPool::~WorkerPool()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (starter_.joinable())
        starter_.join();
    for (std::thread& helper : helpers_)
        helper.join();
}

bool WorkerPool::jobWaiting(unsigned long long seen) const
{
    return quit_.load() || job_.load() != seen;
}

void WorkerPool::workParts()
{
    // Parts are claimed without the mutex: eight threads taking short parts
    // through it would queue on it and sleep.
    for (int part = next_.fetch_add(1); part < parts_; part = next_.fetch_add(1)) {
        try {
            (*task_)(part);
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!error_)
                error_ = std::current_exception();
        }
        unfinished_.fetch_sub(1);
    }
}

bool WorkerPool::settled() const
{
    return unfinished_.load() == 0 && busyHelpers_.load() == 0;
}

void WorkerPool::helperLoop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    // No job was handed out before the pool was made; one handed out since,
    // while this thread was still starting, is joined late.
    unsigned long long seen = 0;
    for (;;) {
        if (!jobWaiting(seen)) {
            lock.unlock();
            spinUntil([&] { return jobWaiting(seen); });
            lock.lock();
            wake_.wait(lock, [&] { return jobWaiting(seen); });
        }
        if (quit_)
            return;
        // Entered under the mutex, so that the job's fields are those of the
        // job seen; run() hands out no new job while a helper is inside one.
        seen = job_;
        ++busyHelpers_;
        lock.unlock();
        workParts();
        lock.lock();
        if (--busyHelpers_ == 0 && unfinished_.load() == 0)
            finished_.notify_all();
    }
}

// A helper still inside the job may yet read task_ or the counters.
void WorkerPool::waitUntilSettled(std::unique_lock<std::mutex>& lock)
{
    if (settled())
        return;
    lock.unlock();
    spinUntil([&] { return settled(); });
    lock.lock();
    finished_.wait(lock, [&] { return settled(); });
}

void WorkerPool::run(int parts, const std::function<void(int)>& task)
{
    if (parts <= 0)
        return;
    if (threads_ == 1 || parts == 1) {
        for (int part = 0; part < parts; ++part)
            task(part);
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // A helper that woke after the last job ended may still be looking at it.
    waitUntilSettled(lock);
    task_ = &task;
    parts_ = parts;
    unfinished_.store(parts);
    next_.store(0);
    error_ = nullptr;
    ++job_;
    lock.unlock();
    wake_.notify_all();
    workParts();
    lock.lock();
    waitUntilSettled(lock);
    task_ = nullptr;
    parts_ = 0;
    const std::exception_ptr error = error_;
    error_ = nullptr;
    lock.unlock();
    if (error)
        std::rethrow_exception(error);
}

void waitForZero(const std::atomic<int>& counter)
{
    if (spinUntil([&] { return counter.load() == 0; }))
        return;
    for (int left = counter.load(); left != 0; left = counter.load())
        counter.wait(left);
}

Slicing slicesFor(const WorkerPool* pool, int count, int perThread)
{
    const int threads = pool != nullptr ? pool->size() : 1;
    return {count, static_cast<int>(std::min<long long>(count, static_cast<long long>(threads) * perThread))};
}

void shrinkingSlices(const WorkerPool* pool, int count, int smallest, std::vector<int>& bounds)
{
    const long long share = 2LL * (pool != nullptr ? pool->size() : 1);
    bounds.assign(1, 0);
    for (int begin = 0; begin < count;) {
        const long long left = count - begin;
        const long long size = std::max<long long>({1, smallest, (left + share - 1) / share});
        begin += static_cast<int>(std::min(size, left));
        bounds.push_back(begin);
    }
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
    const Slicing slices = slicesFor(pool, count, perThread);
    runParts(pool, slices.parts, [&](int part) { task(slices.begin(part), slices.begin(part + 1)); });
}

} // namespace fenwave
