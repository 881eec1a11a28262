/*
 * Receives NetMsg datagrams on a bound UDP socket and hands each decoded message, with no session,
 * to the shared inbound queue. start arms one asynchronous receive into recvBuffer, and each
 * completion decodes the datagram and then arms the next receive. The exception is a full queue:
 * then the resume callback given to the queue re-arms later on the socket's executor. Only one
 * receive is outstanding at a time, since every call reuses recvBuffer and senderEndpoint.
 */
#include "net/NetMessengerServerUDPConn.h"

#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetLinkDiagnostics.h"
#include "net/NetMessengerServerSession.h"
#include "net/NetMessengerStreamBuffer.h"

#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <fmt/format.h>

#include <iostream>

namespace Kelm
{

NetMessengerServerUDPConn::NetMessengerServerUDPConn(boost::asio::io_context& io,
                                                     std::shared_ptr<NetMsgInboundQueue> inboundQueue,
                                                     const boost::asio::ip::address& address, std::uint16_t port)
    : socket(io, boost::asio::ip::udp::endpoint(address, port)), recvBuffer(MaxDatagramBytes),
      inboundQueue(std::move(inboundQueue))
{
    if (!socket.is_open())
        std::cout << "UDP Socket failed to open...\n";
}

NetMessengerServerUDPConn::~NetMessengerServerUDPConn()
{
    // The error_code overload of close is used so the destructor cannot throw.
    boost::system::error_code ec;
    socket.close(ec);
    if (ec)
        std::cout << fmt::format("While closing UDP Listener, boost error code is {:s}\n", ec.category().name());
}

void NetMessengerServerUDPConn::start() { receiveNext(); }

std::string NetMessengerServerUDPConn::localEndpointText() const { return endpointText(socket.local_endpoint()); }

void NetMessengerServerUDPConn::receiveNext()
{
    // The lambda holds a shared_ptr to this object, keeping it alive while the receive is pending
    // even if every other owner lets go.
    socket.async_receive_from(boost::asio::buffer(recvBuffer), senderEndpoint,
                              [self = shared_from_this()](const boost::system::error_code& ec, std::size_t bytes) {
                                  self->onRecvDatagram(ec, bytes);
                              });
}

void NetMessengerServerUDPConn::onRecvDatagram(const boost::system::error_code& ec, std::size_t bytes)
{
    // A datagram shorter than the header cannot be decoded and is only reported below.
    const bool holdsHeader = bytes >= NetMessengerServerSession::HeaderBytes;
    if (!ec && holdsHeader)
    {
        try
        {
            // False means the queue has no room: returning here skips the re-arm, and the resume
            // callback given to the queue restarts receiving instead.
            if (!decodeDatagram(bytes))
                return;
        }
        catch (const std::exception& e)
        {
            // A throwing decode drops only this datagram; control falls through to the re-arm
            // below.
            std::cout << fmt::format("ERROR: {:s}: Exception while reading a NetMsg datagram of {:d} bytes: {:s}\n"
                                     "The datagram is dropped...\n",
                                     netLinkWhere(), bytes, e.what());
        }
    }
    else if (!ec || ec == boost::asio::error::message_size)
    {
        // Reached for an error-free datagram shorter than the header, or for message_size, which
        // Asio reports when a datagram did not fit recvBuffer.
        std::cout << fmt::format("ERROR: NetMessengerServerUDPConn::onRecvDatagram(...):\n   {:s}:{:d}\n",
                                 ec.category().name(), ec.value());
        if (!ec && bytes > 0)
            std::cout << fmt::format("   The datagram of {:d} bytes is shorter than a NetMsg header, dropped...\n",
                                     bytes);
    }
    // A closed socket would fail again at once, for ever.
    if (socket.is_open())
        receiveNext();
}

bool NetMessengerServerUDPConn::decodeDatagram(std::size_t bytes)
{
    // Read afresh from each datagram: nothing of an earlier one is reused.
    NetMessengerStreamBuffer datagram(recvBuffer.data(), bytes, false);
    std::uint32_t netMsgID = 0;
    std::uint32_t payloadLen = 0; // the payload is simply the rest of the datagram
    datagram >> netMsgID >> payloadLen;
    // The factory picks the message type from netMsgID and reads its fields from the rest of the
    // stream; null means the ID is not known to it.
    std::unique_ptr<NetMsg> msg = ManagerSerializableNetMsgMap::createInstance(netMsgID, datagram);
    if (!msg)
    {
        std::cout << fmt::format("NetMessengerServerUDPConn::onRecvBody()... Received bad header info... Server "
                                 "state may be corrupt...\nreceived byte data is: {:s}...\n",
                                 datagram.toString());
        // An unknown ID drops the datagram but returns true, so receiving carries on.
        return true;
    }
    // No session is attached, so nothing can be sent back through this message.
    msg->setSession(nullptr);
    std::vector<std::unique_ptr<NetMsg>> received;
    received.push_back(std::move(msg));
    // Called on the main thread once it has taken the messages out; datagrams sent meanwhile wait
    // in the socket, or are dropped by the system when it is full.
    auto resume = [self = shared_from_this()] {
        // Posting moves the re-arm back onto the socket's executor whatever thread calls resume,
        // and the open check stops a closed socket from failing in a loop.
        boost::asio::post(self->socket.get_executor(), [self] {
            if (self->socket.is_open())
                self->receiveNext();
        });
    };
    // The count passed is the datagram size less HeaderBytes, that is, the bytes after the header.
    return inboundQueue->pushReceived(received, bytes - NetMessengerServerSession::HeaderBytes, std::move(resume));
}

} // namespace Kelm
