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
// A read buffer no more than this above what the next frame needs is kept for it.
constexpr std::size_t KeptReadBufferSlackBytes = 1u << 20;

} // namespace

NetMessengerServerSession::NetMessengerServerSession(boost::asio::ip::tcp::socket socket,
                                                     boost::asio::io_context& io,
                                                     std::shared_ptr<NetMsgInboundQueue> inboundQueue,
                                                     std::shared_ptr<NetLinkBudget> budget)
    : socket(std::move(socket)), inboundQueue(std::move(inboundQueue)), budget(std::move(budget)),
      strand(boost::asio::make_strand(io))
{
}

NetMessengerServerSession::~NetMessengerServerSession()
{
    std::cout << fmt::format("~NetMessengerServerSession: {:s}\n", toString());
    if (readCapacity > MinReadBufferBytes)
        budget->give(readCapacity - MinReadBufferBytes);
    for (const std::vector<unsigned char>& frame : outgoingQueue)
        budget->give(countedOf(frame));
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
    const std::size_t frameRest = awaitingPayload ? headerPayloadLen : HeaderBytes;
    if (!fitReadBuffer(frameRest))
        return;
    socket.async_read_some(boost::asio::buffer(readBuffer.get() + readEnd, readCapacity - readEnd),
                           [self = shared_from_this()](const boost::system::error_code& ec, std::size_t bytes) {
                               self->guarded("decoding NetMsg frames", [&] { self->onReceived(ec, bytes); });
                           });
}

bool NetMessengerServerSession::fitReadBuffer(std::size_t frameRest)
{
    const std::size_t wanted = std::max(frameRest, MinReadBufferBytes);
    if (wanted > readCapacity)
    {
        const std::size_t more = wanted - std::max(readCapacity, MinReadBufferBytes);
        if (!budget->take(more))
        {
            std::cout << fmt::format(
                "ERROR: {:s}: Received NetMsg Header code of {:d} with Payload len of {:d} bytes, more than the "
                "{:d} bytes left of the {:d} the editor link's connections may buffer together\nClosing socket, "
                "nothing more is read from it...\n",
                netLinkWhere(), headerNetMsgID, headerPayloadLen, budget->limit() - budget->held(), budget->limit());
            closeSocket();
            return false;
        }
        moveUnreadToFront(wanted);
    }
    else if (wanted + KeptReadBufferSlackBytes < readCapacity)
    {
        // A large frame is done with: its storage goes back. Frames of about one size reuse theirs.
        budget->give(readCapacity - wanted);
        moveUnreadToFront(wanted);
    }
    // The frame being read must fit from readBegin on; what precedes it is done with.
    else if (readEnd == readCapacity || readCapacity - readBegin < frameRest)
        moveUnreadToFront(readCapacity);
    return true;
}

void NetMessengerServerSession::moveUnreadToFront(std::size_t capacity)
{
    const std::size_t unread = readEnd - readBegin;
    if (readCapacity != capacity)
    {
        // Left uninitialised: a large payload costs memory only as its bytes arrive.
        auto other = std::make_unique_for_overwrite<unsigned char[]>(capacity);
        if (unread > 0)
            std::memcpy(other.get(), readBuffer.get() + readBegin, unread);
        readBuffer = std::move(other);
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
    std::uint64_t payloadBytes = 0;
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
            {
                payloadBytes += headerPayloadLen;
                onRecvBody(decoded);
            }
            else
                break;
        }
    }
    catch (...)
    {
        (void)queueReceived(decoded, payloadBytes);
        throw;
    }
    const bool room = queueReceived(decoded, payloadBytes);
    if (readBegin == readEnd)
        readBegin = readEnd = 0;
    return inStep && room;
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

bool NetMessengerServerSession::queueReceived(std::vector<std::unique_ptr<NetMsg>>& decoded,
                                              std::uint64_t payloadBytes)
{
    if (decoded.empty())
        return true;
    // Called on the main thread once it has taken the messages out.
    auto resume = [self = shared_from_this()] {
        boost::asio::post(self->socket.get_executor(), [self] { self->resumeReading(); });
    };
    return inboundQueue->pushReceived(decoded, payloadBytes, std::move(resume));
}

void NetMessengerServerSession::resumeReading()
{
    guarded("decoding NetMsg frames", [this] {
        if (socket.is_open() && decodeReceived())
            readMore();
    });
}

bool NetMessengerServerSession::sendMsg(std::shared_ptr<NetMsg> msg)
{
    boost::asio::post(strand, [self = shared_from_this(), msg = std::move(msg)] {
        self->guarded("queueing a NetMsg to send", [&] { self->pushOutgoingNetMsg(msg); });
    });
    return true;
}

void NetMessengerServerSession::pushOutgoingNetMsg(const std::shared_ptr<NetMsg>& msg)
{
    if (writingStopped)
        return;
    if (!msg)
    {
        std::cout << fmt::format(
            "WARNING: Someone submitted a NetMsg that was nullptr for async_writing, ignored ({:s})...\n",
            netLinkWhere());
        return;
    }
    NetMessengerStreamBuffer frame(true, SendBufferStartBytes);
    msg->toStreamWithHeader(frame);
    std::vector<unsigned char> out(frame.getData(), frame.getData() + frame.getBytesProcessed());
    const std::uint64_t counted = countedOf(out);
    const bool ownLimit = unreadReplyBytes + counted > MaxUnreadReplyBytes;
    if (ownLimit || !budget->take(counted))
    {
        boost::system::error_code ignored;
        std::cout << fmt::format(
            "ERROR: {:s}: the editor at {:s} leaves {:d} bytes of replies unread, and a reply of {:d} bytes "
            "would pass {:s}\nNothing more is written to this connection; its frames are still read and "
            "handled...\n",
            netLinkWhere(), endpointText(socket.remote_endpoint(ignored)), unreadReplyBytes,
            frame.getBytesProcessed(),
            ownLimit ? fmt::format("the limit of {:d} bytes for one connection", MaxUnreadReplyBytes)
                     : fmt::format("the {:d} bytes the editor link's connections may buffer together",
                                   budget->limit()));
        stopWriting();
        return;
    }
    unreadReplyBytes += counted;
    outgoingQueue.push_back(std::move(out));
    if (!writing)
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
    writing = true;
    const std::vector<unsigned char>& bytes = outgoingQueue.front();
    // The deque keeps the front's storage in place while it is written.
    boost::asio::async_write(socket, boost::asio::buffer(bytes.data(), bytes.size()),
                             boost::asio::bind_executor(strand, [self = shared_from_this()](
                                                                    const boost::system::error_code& ec,
                                                                    std::size_t written) {
                                 self->guarded("writing a NetMsg", [&] { self->onSendMsg(ec, written); });
                             }));
}

void NetMessengerServerSession::onSendMsg(const boost::system::error_code& ec, std::size_t)
{
    writing = false;
    releaseQueued(outgoingQueue.front());
    outgoingQueue.pop_front();
    if (ec)
    {
        // Reading goes on: the frames the peer sent before it went are still handled.
        std::cout << fmt::format("SOCK onSentMsg Error: {:s}...\n", ec.message()) << "Queue may be garbage?\n";
        stopWriting();
        return;
    }
    if (!outgoingQueue.empty() && !writingStopped)
        sendMsgHandler();
}

void NetMessengerServerSession::stopWriting()
{
    writingStopped = true;
    // The frame being written stays until its write completes.
    while (outgoingQueue.size() > (writing ? 1u : 0u))
    {
        releaseQueued(outgoingQueue.back());
        outgoingQueue.pop_back();
    }
}

void NetMessengerServerSession::releaseQueued(const std::vector<unsigned char>& frame)
{
    budget->give(countedOf(frame));
    unreadReplyBytes -= countedOf(frame);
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
