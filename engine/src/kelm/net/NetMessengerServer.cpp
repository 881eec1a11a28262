/*
 * Runs the editor link's server. onCreate builds an io_context, a listener on the configured
 * address and port that feeds a shared inbound queue, and a thread that runs the event loop.
 * processReceivedNetMsgs drains that queue on the calling thread and dispatches each message. The
 * destructor first stops the thread, then empties the queue, then drops the listener and finally
 * the io_context, so that sessions held by messages or by pending operations are released.
 */
#include "net/NetMessengerServer.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetLinkDiagnostics.h"
#include "net/NetMessengerServerListener.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/thread/thread.hpp>
#include <fmt/format.h>

#include <cctype>
#include <iostream>
#include <vector>

namespace Kelm
{
namespace
{

// An ordinary frame brings fewer, so the list does not grow.
constexpr std::size_t UsualMessagesPerFrame = 50;

boost::asio::ip::address configuredListenAddress()
{
    const std::string& text = ManagerEnvironmentConfiguration::getVariableValue("NetServerListenAddress");
    // An empty NetServerListenAddress falls back to DefaultListenAddress. Text that is not an
    // address makes make_address throw, which the try block in onCreate catches, since this is
    // called inside it.
    return boost::asio::ip::make_address(text.empty() ? NetMessengerServer::DefaultListenAddress : text);
}

// Handlers catch what they throw; anything that still escapes is logged, and the loop goes on
// serving the other connections.
void runEventLoop(boost::asio::io_context& io)
{
    for (;;)
    {
        try
        {
            // run returns normally once the context is stopped or runs out of work. After an
            // exception it is simply called again to keep serving.
            io.run();
            return;
        }
        catch (const std::exception& e)
        {
            std::cout << fmt::format("ERROR: {:s}: Exception on the network thread: {:s}\n", netLinkWhere(), e.what());
        }
    }
}

} // namespace

std::unique_ptr<NetMessengerServer> NetMessengerServer::New(const NetLinkLimits& limits)
{
    // A failed start does not throw out of onCreate: it is logged, and New still returns a server,
    // one without a listener or a thread.
    std::unique_ptr<NetMessengerServer> server(new NetMessengerServer());
    server->onCreate(limits);
    return server;
}

NetMessengerServer::NetMessengerServer() = default;

NetMessengerServer::~NetMessengerServer()
{
    stopNetworkThread();
    // Undelivered messages hold their sessions, whose sockets would otherwise stay open.
    std::queue<std::unique_ptr<NetMsg>> undelivered;
    if (inboundQueue)
    {
        inboundQueue->forgetWaitingReceivers();
        const std::lock_guard lock(inboundQueue->mutex);
        undelivered.swap(inboundQueue->container);
    }
    // Assigning an empty queue destroys the undelivered messages here, after the queue's mutex is
    // released and before the listener and the context go.
    undelivered = {};
    listener.reset();
    // Destroys the operations still pending and with them the last sessions.
    ioContext.reset();
}

void NetMessengerServer::stopNetworkThread()
{
    if (!networkThread)
        return;
    // stop makes run return on the network thread, so runEventLoop exits and join can finish.
    // Resetting the thread makes a second call do nothing.
    ioContext->stop();
    networkThread->join();
    networkThread.reset();
}

std::uint16_t NetMessengerServer::listenPortOf(const std::string& text)
{
    std::uint32_t value = 0;
    // Reads only the leading digits and stops once the value passes 65535, so it cannot overflow.
    // "8080x" gives 8080, while "70000", "0" and empty text fall back to DefaultListenPort.
    for (std::size_t i = 0; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i)
    {
        value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
        if (value > 65535)
            break;
    }
    if (value >= 1 && value <= 65535)
        return static_cast<std::uint16_t>(value);
    std::cout << "Defaulting to UDP / TCP Listening Port of " << DefaultListenPort << "...\n"
              << "   to set port edit .conf file to say 'NetServerListenPort=12345'\n";
    return DefaultListenPort;
}

void NetMessengerServer::onCreate(const NetLinkLimits& limits)
{
    inboundQueue = std::make_shared<NetMsgInboundQueue>();
    const std::uint16_t port = listenPortOf(ManagerEnvironmentConfiguration::getVariableValue("NetServerListenPort"));
    try
    {
        ioContext = std::make_unique<boost::asio::io_context>();
        listener = std::make_unique<NetMessengerServerListener>(*ioContext, configuredListenAddress(), port,
                                                                inboundQueue, limits);
        // The thread holds a raw pointer to the context. The destructor joins the thread before
        // resetting ioContext, so the pointer stays valid while the loop runs.
        networkThread = std::make_unique<boost::thread>([io = ioContext.get()] { runEventLoop(*io); });
        std::cout << "NetMessengerServer - Asynchronous NetMessenger Server Running...\n";
    }
    catch (const std::exception& e)
    {
        // The thread is stopped before the listener and the context are reset, in case it is
        // already running the loop over them.
        stopNetworkThread();
        listener.reset();
        ioContext.reset();
        std::cout << "ERROR: " << netLinkWhere() << ": Exception: " << e.what() << "\n"
                  << "ERROR: FAILED to start NetMessengerServer... Future calls on this instance may cause "
                     "problems...\n";
    }
}

std::uint64_t NetMessengerServer::receiveBytesHeld() const
{
    return listener ? listener->getBudget().held() : 0;
}

void NetMessengerServer::processReceivedNetMsgs()
{
    const std::shared_ptr<NetMsgInboundQueue> queue = inboundQueue;
    // Dispatch works on messages already taken out of the queue. A handler that returns false is
    // only logged, and the remaining messages are still dispatched.
    std::vector<std::unique_ptr<NetMsg>> arrived = queue->takeAll(UsualMessagesPerFrame);
    for (std::unique_ptr<NetMsg>& msg : arrived)
    {
        if (!ManagerSerializableNetMsgMap::dispatchNetMsg(msg))
            std::cout << fmt::format("WARNING: NetMsg callback returned false...({:s})\n", netLinkWhere());
    }
}

} // namespace Kelm
