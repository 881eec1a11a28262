#pragma once

#include "net/NetLinkLimits.h"
#include "net/NetMsgInboundQueue.h"

#include <cstdint>
#include <memory>
#include <string>

namespace boost
{
class thread;
namespace asio
{
class io_context;
}
} // namespace boost

namespace Kelm
{

class NetMessengerServerListener;

// The editor's message server: one TCP listener and one UDP socket on one port, served by one
// network thread. What they receive is delivered on the main thread once per frame.
class NetMessengerServer
{
public:
    static constexpr std::uint16_t DefaultListenPort = 12683;
    static constexpr const char* DefaultListenAddress = "127.0.0.1";

    // Tests give other limits.
    static std::unique_ptr<NetMessengerServer> New(const NetLinkLimits& limits = {});
    // Stops the network thread, then drops what was never delivered, then closes the sockets.
    virtual ~NetMessengerServer();

    NetMessengerServer(const NetMessengerServer&) = delete;
    NetMessengerServer& operator=(const NetMessengerServer&) = delete;

    // Main thread: hands every message received since the last call to its handler.
    void processReceivedNetMsgs();

    // Shared with every receiver; outlives a failed start, when nothing can fill it.
    std::shared_ptr<NetMsgInboundQueue> getInboundQueue() const { return inboundQueue; }
    // False after a failed start: no sockets, no thread.
    bool isListening() const { return listener != nullptr; }
    // What the connections hold together for the frames being received, beyond their first 64 KiB each.
    std::uint64_t receiveBytesHeld() const;

    // The port a "NetServerListenPort" text names: its leading digits, or the default (with a
    // line saying so) when they give no port from 1 to 65535.
    static std::uint16_t listenPortOf(const std::string& text);

protected:
    NetMessengerServer();

private:
    void onCreate(const NetLinkLimits& limits);
    void stopNetworkThread();

    std::unique_ptr<boost::asio::io_context> ioContext;
    std::unique_ptr<NetMessengerServerListener> listener;
    std::unique_ptr<boost::thread> networkThread;
    std::shared_ptr<NetMsgInboundQueue> inboundQueue;
};

} // namespace Kelm
