/*
 * Hands received messages from the network thread to the taker under the container's mutex. It
 * counts held bytes to tell receivers when to pause, and resumes them after each takeAll.
 */
#include "net/NetMsgInboundQueue.h"

namespace Kelm
{

bool NetMsgInboundQueue::pushReceived(std::vector<std::unique_ptr<NetMsg>>& received, std::uint64_t payloadBytes,
                                      std::function<void()> resume)
{
    const std::lock_guard lock(mutex);
    // Two messages with 100 payload bytes together add 100 + 2 * 256 = 612.
    heldBytes += payloadBytes + BytesPerMessage * received.size();
    for (std::unique_ptr<NetMsg>& msg : received)
        container.push(std::move(msg));
    received.clear();
    if (heldBytes <= MaxHeldBytes)
        return true;
    waitingForRoom.push_back(std::move(resume));
    return false;
}

std::vector<std::unique_ptr<NetMsg>> NetMsgInboundQueue::takeAll(std::size_t usualCount)
{
    std::vector<std::unique_ptr<NetMsg>> arrived;
    arrived.reserve(usualCount);
    std::vector<std::function<void()>> resume;
    {
        // Held only while pointers move, never while a handler runs.
        const std::lock_guard lock(mutex);
        while (!container.empty())
        {
            arrived.push_back(std::move(container.front()));
            container.pop();
        }
        heldBytes = 0;
        resume.swap(waitingForRoom);
    }
    // Resumers run after the lock is released, so one may push again at once.
    for (const std::function<void()>& goOn : resume)
        goOn();
    return arrived;
}

void NetMsgInboundQueue::forgetWaitingReceivers()
{
    std::vector<std::function<void()>> dropped;
    const std::lock_guard lock(mutex);
    // dropped is destroyed after the lock is released, so the callbacks and what they hold are
    // destroyed outside it.
    dropped.swap(waitingForRoom);
}

} // namespace Kelm
