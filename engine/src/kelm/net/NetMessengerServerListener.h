#pragma once

#include "net/NetLinkBudget.h"
#include "net/NetMsgInboundQueue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <memory>

namespace Kelm
{

class NetMessengerServerUDPConn;

// Accepts the editor's TCP connections, a session each, and opens the UDP socket on the same
// address and port. Lives on the network thread; the server creates and releases it.
class NetMessengerServerListener
{
public:
    // Throws when the TCP port cannot be bound; a UDP socket that cannot be opened is only logged.
    NetMessengerServerListener(boost::asio::io_context& io, const boost::asio::ip::address& address,
                               std::uint16_t port, std::shared_ptr<NetMsgInboundQueue> inboundQueue,
                               const NetLinkLimits& limits = {});
    // Drops the sessions that wait for the budget, then closes the sockets.
    ~NetMessengerServerListener();

    NetMessengerServerListener(const NetMessengerServerListener&) = delete;
    NetMessengerServerListener& operator=(const NetMessengerServerListener&) = delete;

    void handle_accept();
    const NetLinkBudget& getBudget() const { return *budget; }

private:
    void openUDP(const boost::asio::ip::address& address, std::uint16_t port);

    boost::asio::io_context& io;
    boost::asio::ip::tcp::acceptor acceptor;
    std::shared_ptr<NetMessengerServerUDPConn> udpConn;
    std::shared_ptr<NetMsgInboundQueue> inboundQueue;
    // Shared by every session, which outlive the listener while operations are pending.
    std::shared_ptr<NetLinkBudget> budget;
    std::chrono::milliseconds frameStallTimeout;
};

} // namespace Kelm
