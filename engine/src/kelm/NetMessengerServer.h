#pragma once

#include <memory>

namespace Kelm
{

// The editor's message server. For now it opens no sockets and its inbound
// queue stays empty; the view's calls into it are final.
class NetMessengerServer
{
public:
    static std::unique_ptr<NetMessengerServer> New();
    virtual ~NetMessengerServer();

    NetMessengerServer(const NetMessengerServer&) = delete;
    NetMessengerServer& operator=(const NetMessengerServer&) = delete;

    // Main thread: hands every message received since the last call to its handler.
    void processReceivedNetMsgs();

protected:
    NetMessengerServer() = default;
};

} // namespace Kelm
