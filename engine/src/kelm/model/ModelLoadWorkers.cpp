#include "model/ModelLoadWorkers.h"

#include <algorithm>

namespace Kelm
{

namespace
{

std::size_t maxThreads() { return std::max<std::size_t>(2, std::thread::hardware_concurrency()); }

} // namespace

ModelLoadWorkers& ModelLoadWorkers::get()
{
    static ModelLoadWorkers workers;
    return workers;
}

std::shared_ptr<ModelLoadWorkers::StopRequest> ModelLoadWorkers::start(Work work)
{
    ModelLoadWorkers& self = get();
    auto stop = std::make_shared<StopRequest>(false);
    {
        const std::lock_guard lock(self.mutex);
        self.queue.push_back({std::move(work), stop});
        if (self.idle < self.queue.size() && self.threads.size() < maxThreads())
            self.threads.emplace_back(&ModelLoadWorkers::workerLoop, &self);
    }
    self.wake.notify_one();
    return stop;
}

std::size_t ModelLoadWorkers::countUnfinished()
{
    ModelLoadWorkers& self = get();
    const std::lock_guard lock(self.mutex);
    return self.queue.size() + self.running.size();
}

void ModelLoadWorkers::workerLoop()
{
    std::unique_lock lock(mutex);
    for (;;)
    {
        ++idle;
        wake.wait(lock, [this] { return exiting || !queue.empty(); });
        --idle;
        if (exiting)
            return;
        Job job = std::move(queue.front());
        queue.pop_front();
        running.push_back(job.stop);
        lock.unlock();
        job.work(*job.stop);
        job.work = nullptr;
        lock.lock();
        std::erase(running, job.stop);
    }
}

// Runs when the process ends: queued work is dropped, running work asked to stop and waited for, so
// that no parse outlives the engine's other process-wide objects.
ModelLoadWorkers::~ModelLoadWorkers()
{
    std::deque<Job> dropped;
    {
        const std::lock_guard lock(mutex);
        exiting = true;
        for (const auto& stop : running)
            stop->store(true);
        dropped.swap(queue);
    }
    wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

} // namespace Kelm
