#include "net/NetMessengerServer.h"

#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetLinkDiagnostics.h"

#include <fmt/format.h>
#include <iostream>
#include <vector>

namespace Kelm
{
namespace
{

// An ordinary frame brings fewer, so the list does not grow.
constexpr std::size_t UsualMessagesPerFrame = 50;

} // namespace

std::unique_ptr<NetMessengerServer> NetMessengerServer::New()
{
    std::unique_ptr<NetMessengerServer> server(new NetMessengerServer());
    server->onCreate();
    return server;
}

NetMessengerServer::~NetMessengerServer() = default;

void NetMessengerServer::onCreate() { inboundQueue = std::make_shared<NetMsgInboundQueue>(); }

void NetMessengerServer::processReceivedNetMsgs()
{
    const std::shared_ptr<NetMsgInboundQueue> queue = inboundQueue;
    if (!queue)
        return;
    std::vector<std::unique_ptr<NetMsg>> arrived;
    arrived.reserve(UsualMessagesPerFrame);
    {
        // Held only while pointers move, never while a handler runs.
        const std::lock_guard lock(queue->mutex);
        while (!queue->container.empty())
        {
            arrived.push_back(std::move(queue->container.front()));
            queue->container.pop();
        }
    }
    for (std::unique_ptr<NetMsg>& msg : arrived)
    {
        if (!ManagerSerializableNetMsgMap::dispatchNetMsg(msg))
            std::cout << fmt::format("WARNING: NetMsg callback returned false...({:s})\n", netLinkWhere());
    }
}

} // namespace Kelm
