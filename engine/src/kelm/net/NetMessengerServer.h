#pragma once

#include "net/MutexedContainer.h"
#include "net/NetMsg.h"

#include <memory>
#include <queue>

namespace Kelm
{

// Messages received on the network thread, waiting for the main thread; first in, first out
// across all connections.
using NetMsgInboundQueue = MutexedContainer<std::queue<std::unique_ptr<NetMsg>>>;

// The editor's message server. It opens no sockets yet; what reaches its inbound queue is
// delivered on the main thread once per frame.
class NetMessengerServer
{
public:
    static std::unique_ptr<NetMessengerServer> New();
    virtual ~NetMessengerServer();

    NetMessengerServer(const NetMessengerServer&) = delete;
    NetMessengerServer& operator=(const NetMessengerServer&) = delete;

    // Main thread: hands every message received since the last call to its handler.
    void processReceivedNetMsgs();

    // Shared with whatever receives messages; null after a failed start.
    std::shared_ptr<NetMsgInboundQueue> getInboundQueue() const { return inboundQueue; }

protected:
    NetMessengerServer() = default;

private:
    void onCreate();

    std::shared_ptr<NetMsgInboundQueue> inboundQueue;
};

} // namespace Kelm
