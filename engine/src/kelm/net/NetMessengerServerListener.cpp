/*
 * Listens for the editor's TCP connections on one address and port and opens a UDP socket on the
 * same pair. Each accepted socket becomes a session that shares the inbound queue, a receive byte
 * budget and the frame stall timeout. The accept loop re-arms itself from its own completion
 * handler for as long as the acceptor is open. Everything runs on the io_context's thread, and the
 * destructor releases the budget waiters, the queue, the UDP connection and then the acceptor.
 */
#include "net/NetMessengerServerListener.h"

#include "net/NetLinkDiagnostics.h"
#include "net/NetMessengerServerSession.h"
#include "net/NetMessengerServerUDPConn.h"

#include <fmt/format.h>

#include <iostream>

namespace Kelm
{

// The acceptor is opened, bound and listening once constructed, with address reuse on. One budget
// is made here and handed to every session, so their read buffers draw on one shared limit.
NetMessengerServerListener::NetMessengerServerListener(boost::asio::io_context& io,
                                                       const boost::asio::ip::address& address, std::uint16_t port,
                                                       std::shared_ptr<NetMsgInboundQueue> inboundQueue,
                                                       const NetLinkLimits& limits)
    : io(io), acceptor(io, boost::asio::ip::tcp::endpoint(address, port), true),
      inboundQueue(std::move(inboundQueue)), budget(std::make_shared<NetLinkBudget>(limits.sharedReceiveBytes)),
      frameStallTimeout(limits.frameStallTimeout)
{
    if (acceptor.is_open())
    {
        // Only queues the first accept; its handler runs once the io_context is run.
        handle_accept();
        std::cout << fmt::format("NetMessengerServerListener is listening for NetMsgs on TCP: {:s}...\n",
                                 endpointText(acceptor.local_endpoint()));
    }
    // UDP is opened after TCP, so a UDP failure leaves the TCP listener working.
    openUDP(address, port);
}

NetMessengerServerListener::~NetMessengerServerListener()
{
    // Budget waiters are let go first, so a grant cannot reach a session after the listener is
    // gone.
    budget->forgetWaiting();
    inboundQueue.reset();
    udpConn.reset();
    boost::system::error_code ignored;
    acceptor.close(ignored);
}

void NetMessengerServerListener::openUDP(const boost::asio::ip::address& address, std::uint16_t port)
{
    try
    {
        udpConn = std::make_shared<NetMessengerServerUDPConn>(io, inboundQueue, address, port);
        udpConn->start();
        std::cout << fmt::format("NetMessengerServerListener is listening for NetMsgs on UDP: {:s}...\n",
                                 udpConn->localEndpointText());
    }
    catch (const std::exception& e)
    {
        // The listener goes on with TCP only.
        udpConn.reset();
        std::cout << fmt::format("Exception: {:s}\nERROR: FAILED to Open UDP Socket Listener on localhost: {:d}...\n"
                                 "   UDP Server will NOT listen on this instance. Is another instance already "
                                 "running?...\n"
                                 "   Change the UDP Listening Port number in the configuration file...\n \n",
                                 e.what(), port);
    }
}

void NetMessengerServerListener::handle_accept()
{
    acceptor.async_accept(io, [this](const boost::system::error_code& ec, boost::asio::ip::tcp::socket socket) {
        if (ec)
        {
            std::cout << fmt::format("TCP acceptor.async_accept ERROR: {:s} (in {:s})...\n", ec.message(),
                                     netLinkWhere());
        }
        else
        {
            try
            {
                // The temporary shared_ptr is dropped at once; start() queues a read whose handler
                // holds the session, which keeps it alive.
                std::make_shared<NetMessengerServerSession>(std::move(socket), io, inboundQueue, budget,
                                                            frameStallTimeout)
                    ->start();
            }
            catch (const std::exception& e)
            {
                // Only logged: the accept loop below keeps going.
                std::cout << fmt::format("ERROR: {:s}: Exception while starting a session: {:s}\n", netLinkWhere(),
                                         e.what());
            }
        }
        // A closed acceptor would fail again at once, for ever.
        if (acceptor.is_open())
            handle_accept();
    });
}

} // namespace Kelm
