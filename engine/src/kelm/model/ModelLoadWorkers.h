#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace Kelm
{

// The threads that parse model files. A piece of work starts at once while fewer threads are busy
// than the machine has cores, else it waits its turn. Each piece carries a stop request that its
// owner may set to have it give up early; a running piece counts as work that cannot be interrupted
// (UnfinishedWork), as a reader may be deep inside the import library. Nobody waits for a piece to
// end: the process's exit drops queued pieces, asks running ones to stop and leaves them running.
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
    struct Pool;

    ModelLoadWorkers();
    static ModelLoadWorkers& get();
    static void workerLoop(std::shared_ptr<Pool> pool);

    std::shared_ptr<Pool> pool;
};

} // namespace Kelm
