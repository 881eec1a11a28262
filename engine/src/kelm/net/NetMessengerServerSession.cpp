#include "net/NetMessengerServerSession.h"

#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetLinkDiagnostics.h"
#include "net/NetMessengerStreamBuffer.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <iostream>

namespace Kelm
{
namespace
{

// Replies are small; this start means they rarely grow.
constexpr std::uint32_t SendBufferStartBytes = 16384;
// Many small frames arrive with one read.
constexpr std::size_t MinReadBufferBytes = 65536;

} // namespace

NetMessengerServerSession::NetMessengerServerSession(boost::asio::ip::tcp::socket socket,
                                                     boost::asio::io_context& io,
                                                     std::shared_ptr<NetMsgInboundQueue> inboundQueue)
    : socket(std::move(socket)), inboundQueue(std::move(inboundQueue)), strand(boost::asio::make_strand(io))
{
}

NetMessengerServerSession::~NetMessengerServerSession()
{
    std::cout << fmt::format("~NetMessengerServerSession: {:s}\n", toString());
}

template <typename Step>
void NetMessengerServerSession::guarded(const char* doing, Step&& step)
{
    try
    {
        step();
    }
    catch (const std::exception& e)
    {
        std::cout << fmt::format("ERROR: {:s}: Exception while {:s} (last header: NetMsgID {:d}, payload len {:d}): "
                                 "{:s}\nClosing this session...\n",
                                 netLinkWhere(), doing, headerNetMsgID, headerPayloadLen, e.what());
        closeSocket();
    }
}

void NetMessengerServerSession::start()
{
    connected = true;
    readMore();
}

void NetMessengerServerSession::readMore()
{
    // The frame being read must fit from readBegin on; what precedes it is done with.
    const std::size_t frameRest = awaitingPayload ? headerPayloadLen : HeaderBytes;
    if (readEnd == readCapacity || readCapacity - readBegin < frameRest)
        moveUnreadToFront(std::max(frameRest, MinReadBufferBytes));
    socket.async_read_some(boost::asio::buffer(readBuffer.get() + readEnd, readCapacity - readEnd),
                           [self = shared_from_this()](const boost::system::error_code& ec, std::size_t bytes) {
                               self->guarded("decoding NetMsg frames", [&] { self->onReceived(ec, bytes); });
                           });
}

void NetMessengerServerSession::moveUnreadToFront(std::size_t capacity)
{
    const std::size_t unread = readEnd - readBegin;
    if (readCapacity < capacity)
    {
        // Left uninitialised: a large payload costs memory only as its bytes arrive.
        auto larger = std::make_unique_for_overwrite<unsigned char[]>(capacity);
        if (unread > 0)
            std::memcpy(larger.get(), readBuffer.get() + readBegin, unread);
        readBuffer = std::move(larger);
        readCapacity = capacity;
    }
    else if (readBegin > 0 && unread > 0)
        std::memmove(readBuffer.get(), readBuffer.get() + readBegin, unread);
    readBegin = 0;
    readEnd = unread;
}

void NetMessengerServerSession::onReceived(const boost::system::error_code& ec, std::size_t bytes)
{
    if (ec)
    {
        if (awaitingPayload)
            std::cout << fmt::format("ERROR: NetMessengerServerSession::onRecvBody(...):\n   {:s}:{:d}. {:s}\n",
                                     ec.category().name(), ec.value(), ec.message());
        else
            std::cout << fmt::format("SOCK READ ERROR: NetMessengerServerSession::onRecvHeader(...): {:s}: {:d}\n",
                                     ec.category().name(), ec.value())
                      << fmt::format("SOCK READ ERROR: {:s}: Failed to read TCP NetMsg Header: {:s}\n",
                                     netLinkWhere(), ec.message());
        return;
    }
    readEnd += bytes;
    if (decodeReceived())
        readMore();
}

bool NetMessengerServerSession::decodeReceived()
{
    std::vector<std::unique_ptr<NetMsg>> decoded;
    bool inStep = true;
    try
    {
        while (inStep)
        {
            if (!awaitingPayload)
            {
                if (readEnd - readBegin < HeaderBytes)
                    break;
                inStep = onRecvHeader();
            }
            else if (readEnd - readBegin >= headerPayloadLen)
                onRecvBody(decoded);
            else
                break;
        }
    }
    catch (...)
    {
        queueReceived(decoded);
        throw;
    }
    queueReceived(decoded);
    if (readBegin == readEnd)
        readBegin = readEnd = 0;
    return inStep;
}

bool NetMessengerServerSession::onRecvHeader()
{
    NetMessengerStreamBuffer header(readBuffer.get() + readBegin, HeaderBytes, false);
    header >> headerNetMsgID >> headerPayloadLen;
    readBegin += HeaderBytes;
    if (!ManagerSerializableNetMsgMap::isRegistered(headerNetMsgID))
    {
        std::cout << fmt::format("ERROR: {:s}: Received invalid NetMsg Header code of {:d} with Payload len of {:d} "
                                 "bytes\nSession is probably corrupt forever, closing socket and exiting this "
                                 "thread...\n",
                                 netLinkWhere(), headerNetMsgID, headerPayloadLen);
        closeSocket();
        return false;
    }
    if (headerPayloadLen > MaxPayloadLenBytes)
    {
        std::cout << fmt::format("ERROR: {:s}: Received NetMsg Header code of {:d} with Payload len of {:d} bytes, "
                                 "above the limit of {:d} bytes\nClosing socket, nothing more is read from it...\n",
                                 netLinkWhere(), headerNetMsgID, headerPayloadLen, MaxPayloadLenBytes);
        closeSocket();
        return false;
    }
    awaitingPayload = true;
    return true;
}

void NetMessengerServerSession::onRecvBody(std::vector<std::unique_ptr<NetMsg>>& decoded)
{
    // Decoded where it was received, without a copy.
    NetMessengerStreamBuffer payload(readBuffer.get() + readBegin, headerPayloadLen, false);
    readBegin += headerPayloadLen;
    awaitingPayload = false;
    std::unique_ptr<NetMsg> msg = ManagerSerializableNetMsgMap::createInstance(headerNetMsgID, payload);
    if (!msg)
    {
        // The whole payload is consumed, so the stream stays in step.
        std::cout << fmt::format("NetMessengerServerSession::onRecvBody()... Received bad header info... Server "
                                 "state may be corrupt...\nreceived HeaderCode (NetMsgID) was: {:d}\n...",
                                 headerNetMsgID);
        return;
    }
    msg->setSession(shared_from_this());
    decoded.push_back(std::move(msg));
}

void NetMessengerServerSession::queueReceived(std::vector<std::unique_ptr<NetMsg>>& decoded)
{
    if (decoded.empty())
        return;
    const std::lock_guard lock(inboundQueue->mutex);
    for (std::unique_ptr<NetMsg>& msg : decoded)
        inboundQueue->container.push(std::move(msg));
    decoded.clear();
}

bool NetMessengerServerSession::sendMsg(std::shared_ptr<NetMsg> msg)
{
    boost::asio::post(strand, [self = shared_from_this(), msg = std::move(msg)]() mutable {
        self->guarded("queueing a NetMsg to send", [&] { self->pushOutgoingNetMsg(std::move(msg)); });
    });
    return true;
}

void NetMessengerServerSession::pushOutgoingNetMsg(std::shared_ptr<NetMsg> msg)
{
    if (writingStopped)
        return;
    outgoingQueue.push_back(std::move(msg));
    if (outgoingQueue.size() == 1)
        sendMsgHandler();
}

void NetMessengerServerSession::sendMsgHandler()
{
    if (outgoingQueue.empty())
    {
        std::cout << fmt::format("WARNING: {:s}: empty queue within strand's thread, nothing to send...This "
                                 "shouldn't have been called, nothing done...\n",
                                 netLinkWhere());
        return;
    }
    while (!outgoingQueue.empty() && !outgoingQueue.front())
    {
        std::cout << fmt::format(
            "WARNING: Someone submitted a NetMsg that was nullptr for async_writing, ignored ({:s})...\n",
            netLinkWhere());
        outgoingQueue.pop_front();
    }
    if (outgoingQueue.empty())
        return;
    auto frame = std::make_shared<NetMessengerStreamBuffer>(true, SendBufferStartBytes);
    outgoingQueue.front()->toStreamWithHeader(*frame);
    boost::asio::async_write(
        socket, boost::asio::buffer(frame->getData(), frame->getBytesProcessed()),
        boost::asio::bind_executor(strand, [self = shared_from_this(), frame](const boost::system::error_code& ec,
                                                                              std::size_t bytes) {
            self->guarded("writing a NetMsg", [&] { self->onSendMsg(ec, bytes); });
        }));
}

void NetMessengerServerSession::onSendMsg(const boost::system::error_code& ec, std::size_t)
{
    if (ec)
    {
        std::cout << fmt::format("SOCK onSentMsg Error: {:s}...\n", ec.message()) << "Queue may be garbage?\n";
        stopWriting();
        closeSocket();
        return;
    }
    outgoingQueue.pop_front();
    if (!outgoingQueue.empty())
        sendMsgHandler();
}

void NetMessengerServerSession::stopWriting()
{
    writingStopped = true;
    outgoingQueue.clear();
}

void NetMessengerServerSession::closeSocket()
{
    if (!connected)
        return;
    boost::asio::post(strand, [self = shared_from_this()] {
        boost::system::error_code ec;
        self->socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        if (ec)
            std::cout << fmt::format("Error on sock.shutdown() {:s} - {:s}\n", netLinkWhere(), ec.message());
    });
    boost::asio::post(strand, [self = shared_from_this()] {
        boost::system::error_code ec;
        self->socket.close(ec);
        self->stopWriting();
        if (ec)
            std::cout << fmt::format("Error on sock.close() {:s} - {:s}\n", netLinkWhere(), ec.message());
    });
}

std::string NetMessengerServerSession::toString() const
{
    std::string text = "TCP Socket: ";
    if (!socket.is_open())
        return text + " Not connected...\n";
    boost::system::error_code ec;
    const auto peer = socket.remote_endpoint(ec);
    text += " Opened to " + endpointText(peer) + "...\n";
    if (ec)
        text += "   tcp socket error: '" + ec.message() + "'\n";
    return text;
}

} // namespace Kelm
