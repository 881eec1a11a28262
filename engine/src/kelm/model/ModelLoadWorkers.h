#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Kelm
{

// The threads that parse model files. A piece of work starts at once while fewer threads are busy
// than the machine has cores, else it waits its turn. Each piece carries a stop request that its
// owner may set to have it give up early; nobody waits for a piece to end except the process at exit,
// which asks every piece to stop first.
class ModelLoadWorkers
{
public:
    using StopRequest = std::atomic<bool>;
    using Work = std::function<void(const StopRequest& stop)>;

    // Queues the work; setting the returned flag asks it to stop.
    static std::shared_ptr<StopRequest> start(Work work);
    // Pieces queued or running now.
    static std::size_t countUnfinished();

    ~ModelLoadWorkers();
    ModelLoadWorkers(const ModelLoadWorkers&) = delete;
    ModelLoadWorkers& operator=(const ModelLoadWorkers&) = delete;

private:
    struct Job
    {
        Work work;
        std::shared_ptr<StopRequest> stop;
    };

    ModelLoadWorkers() = default;
    static ModelLoadWorkers& get();
    void workerLoop();

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> queue;
    // The stop requests of the pieces running now, so that the exit can ask them too.
    std::vector<std::shared_ptr<StopRequest>> running;
    std::vector<std::thread> threads;
    std::size_t idle = 0;
    bool exiting = false;
};

} // namespace Kelm
