#pragma once

#include "net/NetMsgInboundQueue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/udp.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

// Receives one frame per datagram into the inbound queue. Such messages have no session, so
// they cannot be answered. Runs on the network thread.
class NetMessengerServerUDPConn : public std::enable_shared_from_this<NetMessengerServerUDPConn>
{
public:
    static constexpr std::size_t MaxDatagramBytes = 65536;

    // Throws when the socket cannot be opened and bound.
    NetMessengerServerUDPConn(boost::asio::io_context& io, std::shared_ptr<NetMsgInboundQueue> inboundQueue,
                              const boost::asio::ip::address& address, std::uint16_t port);
    virtual ~NetMessengerServerUDPConn();

    NetMessengerServerUDPConn(const NetMessengerServerUDPConn&) = delete;
    NetMessengerServerUDPConn& operator=(const NetMessengerServerUDPConn&) = delete;

    void start();
    std::string localEndpointText() const;

private:
    void receiveNext();
    void onRecvDatagram(const boost::system::error_code& ec, std::size_t bytes);
    // False when the inbound queue has no room left: receiving then waits until it has.
    bool decodeDatagram(std::size_t bytes);

    boost::asio::ip::udp::socket socket;
    boost::asio::ip::udp::endpoint senderEndpoint;
    std::vector<unsigned char> recvBuffer;
    std::shared_ptr<NetMsgInboundQueue> inboundQueue;
};

} // namespace Kelm
