#pragma once

#include "net/MutexedContainer.h"
#include "net/NetMsg.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <vector>

namespace Kelm
{

// Messages received on the network thread, waiting for the main thread; first in, first out
// across all connections. Users lock the mutex around every access to the container. While the
// messages it holds pass MaxHeldBytes, its receivers stop reading until the main thread has taken
// them out: a peer that sends faster than the main loop handles waits in its own socket instead of
// in memory here.
class NetMsgInboundQueue : public MutexedContainer<std::queue<std::unique_ptr<NetMsg>>>
{
public:
    // A message counts its payload and this much for the object that holds it.
    static constexpr std::uint64_t BytesPerMessage = 256;
    static constexpr std::uint64_t MaxHeldBytes = 128u << 20;

    // Appends the messages, which came in payloadBytes together, and empties the list. True while
    // the queue has room for more; false once it holds more than its limit: `resume` is then kept
    // and called, on the thread that takes the messages out, once it has done so.
    bool pushReceived(std::vector<std::unique_ptr<NetMsg>>& received, std::uint64_t payloadBytes,
                      std::function<void()> resume);
    // Every message, oldest first; the receivers that waited for room are called to go on.
    std::vector<std::unique_ptr<NetMsg>> takeAll(std::size_t usualCount);
    // Drops the receivers still waiting, which hold their connections: the link is ending.
    void forgetWaitingReceivers();

private:
    // Guarded by the mutex, as the container is.
    std::uint64_t heldBytes = 0;
    std::vector<std::function<void()>> waitingForRoom;
};

} // namespace Kelm
