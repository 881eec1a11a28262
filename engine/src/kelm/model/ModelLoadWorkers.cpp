#include "model/ModelLoadWorkers.h"

#include "core/UnfinishedWork.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace Kelm
{

// What the threads share. Each thread holds it, so that one left running a piece at the process's
// exit never touches a destroyed pool.
struct ModelLoadWorkers::Pool
{
    struct Job
    {
        Work work;
        std::shared_ptr<StopRequest> stop;
    };
    struct Busy
    {
        std::thread::id thread;
        std::shared_ptr<StopRequest> stop;
        // False once the piece has returned and only its work's captures are being let go.
        bool inPiece = true;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    std::vector<Busy> busy;
    std::vector<std::thread> threads;
    std::size_t idle = 0;
    bool exiting = false;

    std::vector<Busy>::iterator busyEntryOf(std::thread::id thread)
    {
        return std::find_if(busy.begin(), busy.end(), [thread](const Busy& b) { return b.thread == thread; });
    }
};

namespace
{

std::size_t maxThreads() { return std::max<std::size_t>(2, std::thread::hardware_concurrency()); }

// The process is ending under a piece that has just returned: what its work holds may refer to
// process-wide objects being destroyed now, so it is left, with the thread, to the operating system.
[[noreturn]] void waitForTheProcessToEnd()
{
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

} // namespace

ModelLoadWorkers::ModelLoadWorkers() : pool(std::make_shared<Pool>()) {}

ModelLoadWorkers& ModelLoadWorkers::get()
{
    static ModelLoadWorkers workers;
    return workers;
}

std::shared_ptr<ModelLoadWorkers::StopRequest> ModelLoadWorkers::start(Work work)
{
    const std::shared_ptr<Pool>& shared = get().pool;
    Pool& pool = *shared;
    auto stop = std::make_shared<StopRequest>(false);
    {
        const std::lock_guard lock(pool.mutex);
        pool.queue.push_back({std::move(work), stop});
        if (pool.idle < pool.queue.size() && pool.threads.size() < maxThreads())
            pool.threads.emplace_back(&ModelLoadWorkers::workerLoop, shared);
    }
    pool.wake.notify_one();
    return stop;
}

std::size_t ModelLoadWorkers::countUnfinished()
{
    Pool& pool = *get().pool;
    const std::lock_guard lock(pool.mutex);
    return pool.queue.size() + pool.busy.size();
}

void ModelLoadWorkers::workerLoop(std::shared_ptr<Pool> pool)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock lock(pool->mutex);
    for (;;)
    {
        ++pool->idle;
        pool->wake.wait(lock, [&pool] { return pool->exiting || !pool->queue.empty(); });
        --pool->idle;
        if (pool->exiting)
            return;
        Pool::Job job = std::move(pool->queue.front());
        pool->queue.pop_front();
        pool->busy.push_back({self, job.stop});
        lock.unlock();
        {
            const UnfinishedWork::Guard uninterruptible;
            job.work(*job.stop);
        }
        lock.lock();
        if (pool->exiting)
        {
            lock.unlock();
            waitForTheProcessToEnd();
        }
        // From here the exit waits for this thread: letting go of the captures is quick.
        pool->busyEntryOf(self)->inPiece = false;
        lock.unlock();
        job.work = nullptr;
        lock.lock();
        pool->busy.erase(pool->busyEntryOf(self));
    }
}

// Runs when the process ends: queued work is dropped and running work asked to stop. A thread inside
// a piece may be in a call that cannot stop, so it is left running rather than waited for; the
// others end at once and are waited for.
ModelLoadWorkers::~ModelLoadWorkers()
{
    std::deque<Pool::Job> dropped;
    std::vector<std::thread> threads;
    std::vector<std::thread::id> inPiece;
    {
        const std::lock_guard lock(pool->mutex);
        pool->exiting = true;
        for (const Pool::Busy& b : pool->busy)
        {
            b.stop->store(true);
            if (b.inPiece)
                inPiece.push_back(b.thread);
        }
        dropped.swap(pool->queue);
        threads.swap(pool->threads);
    }
    pool->wake.notify_all();
    for (std::thread& thread : threads)
    {
        if (std::find(inPiece.begin(), inPiece.end(), thread.get_id()) != inPiece.end())
            thread.detach();
        else
            thread.join();
    }
}

} // namespace Kelm
