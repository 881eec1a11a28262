/*
 * Serves one editor TCP connection. Frames are a header (NetMsgID, payload length) followed by the
 * payload; they are read into one buffer, decoded in place and pushed in batches to the shared
 * inbound queue. The buffer starts at MinReadBufferBytes; any growth is taken from the shared
 * budget and given back when the large frame has been handed on or reading ends. A full inbound
 * queue pauses reading until the main thread's resume callback posts back. A stall timer closes
 * the socket when a partly received frame stops arriving. Replies are queued on a strand and
 * written one at a time, within a limit on unread reply bytes.
 */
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

// For example, 1500 ms gives "1.5 s".
std::string secondsText(std::chrono::milliseconds span) { return fmt::format("{:g} s", span.count() / 1000.0); }

} // namespace

NetMessengerServerSession::NetMessengerServerSession(boost::asio::ip::tcp::socket socket,
                                                     boost::asio::io_context& io,
                                                     std::shared_ptr<NetMsgInboundQueue> inboundQueue,
                                                     std::shared_ptr<NetLinkBudget> budget,
                                                     std::chrono::milliseconds frameStallTimeout)
    : socket(std::move(socket)), inboundQueue(std::move(inboundQueue)), budget(std::move(budget)),
      frameStallTimeout(frameStallTimeout), stallClock(io), strand(boost::asio::make_strand(io))
{
}

NetMessengerServerSession::~NetMessengerServerSession()
{
    std::cout << fmt::format("~NetMessengerServerSession: {:s}\n", toString());
    if (readCapacity > MinReadBufferBytes)
        budget->give(readCapacity - MinReadBufferBytes);
}

// Each handler step runs through this. An exception is logged with the last header and closes the
// socket rather than leaving the io_context thread.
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

// connected lets closeSocket act only once the session has started.
void NetMessengerServerSession::start()
{
    connected = true;
    readMore();
}

// Reads into the free tail [readEnd, readCapacity). The handler's shared_ptr keeps the session
// alive while the read is pending. No read is issued while the buffer waits for budget; the grant
// restarts reading.
void NetMessengerServerSession::readMore()
{
    if (!fitReadBuffer())
        return;
    // Set before watchForStall, because the stall check ignores a session that has no read
    // pending.
    readPending = true;
    watchForStall();
    socket.async_read_some(boost::asio::buffer(bodyBuffer.get() + readEnd, readCapacity - readEnd),
                           [self = shared_from_this()](const boost::system::error_code& ec, std::size_t bytes) {
                               self->guarded("decoding NetMsg frames", [&] { self->onReceived(ec, bytes); });
                           });
}

// Makes room for the next read. A zero capacity means the first read, which allocates the minimum.
bool NetMessengerServerSession::fitReadBuffer()
{
    if (readCapacity == 0)
        moveUnreadToFront(MinReadBufferBytes);
    // The frame being read must fit from readBegin on; what precedes it is done with.
    const std::size_t frameRest = awaitingPayload ? headerPayloadLen : HeaderBytes;
    // Compacts when the tail is used up or the current frame would not fit after readBegin. For
    // example, a 64 KiB buffer with readBegin at 65000 and a 1000-byte payload awaited leaves only
    // 536 bytes, so the unread bytes move to the front.
    if (readEnd == readCapacity || readCapacity - readBegin < frameRest)
        moveUnreadToFront(readCapacity);
    // After compacting, a buffer is still full only when all of it holds the current, larger
    // frame.
    if (readEnd < readCapacity)
        return true;
    // Full of the current frame, which is larger.
    return growReadBuffer(frameRest);
}

// Doubles the buffer, capped at the frame's size. A 1 MiB payload in a 64 KiB buffer grows to 128
// KiB, then 256 KiB, 512 KiB and 1 MiB. When the budget cannot give the bytes now, granted is
// kept; it later posts onReadRoomGranted back to the socket's executor.
bool NetMessengerServerSession::growReadBuffer(std::size_t frameRest)
{
    const std::size_t capacity = std::min(frameRest, 2 * readCapacity);
    auto granted = [self = shared_from_this(), capacity] {
        boost::asio::post(self->socket.get_executor(), [self, capacity] {
            self->guarded("decoding NetMsg frames", [&] { self->onReadRoomGranted(capacity); });
        });
    };
    if (budget->takeOrWait(capacity - readCapacity, frameRest - readCapacity, std::move(granted)))
    {
        moveUnreadToFront(capacity);
        return true;
    }
    std::cout << fmt::format(
        "NetMessengerServerSession: {:d} of the {:d} bytes of the NetMsg (NetMsgID {:d}) from {:s} have arrived; the "
        "rest would pass the {:d} bytes the editor link's connections may hold together, so it waits for them to give "
        "some back...\n",
        readEnd, headerPayloadLen, headerNetMsgID, peerText(), budget->limit());
    // No read is pending now, so the stall timer does not count the wait for budget against the
    // peer.
    return false;
}

// If reading ended during the wait, the buffer is gone, so the granted room goes back to the
// budget.
void NetMessengerServerSession::onReadRoomGranted(std::size_t capacity)
{
    if (readingEnded)
    {
        budget->give(capacity - MinReadBufferBytes);
        return;
    }
    moveUnreadToFront(capacity);
    // Time spent waiting for budget does not count as a stall.
    progressAt = std::chrono::steady_clock::now();
    readMore();
}

// Shrinks back to the minimum after a large frame has been decoded, once the unread bytes fit and
// no large payload is awaited. The bytes above the minimum go back to the budget.
void NetMessengerServerSession::releaseLargeFrameRoom()
{
    // No read passes a large frame's end, so nothing of the next frame is here yet.
    if (readCapacity <= MinReadBufferBytes || (awaitingPayload && headerPayloadLen > MinReadBufferBytes) ||
        readEnd - readBegin > MinReadBufferBytes)
        return;
    budget->give(readCapacity - MinReadBufferBytes);
    moveUnreadToFront(MinReadBufferBytes);
}

// Precondition: capacity is at least the unread byte count. A new capacity means a fresh,
// uninitialised allocation and a copy; the same capacity means an in-place memmove. Either way the
// unread bytes end up at offset 0.
void NetMessengerServerSession::moveUnreadToFront(std::size_t capacity)
{
    const std::size_t unread = readEnd - readBegin;
    if (readCapacity != capacity)
    {
        auto other = std::make_unique_for_overwrite<unsigned char[]>(capacity);
        if (unread > 0)
            std::memcpy(other.get(), bodyBuffer.get() + readBegin, unread);
        bodyBuffer = std::move(other);
        readCapacity = capacity;
    }
    else if (readBegin > 0 && unread > 0)
        std::memmove(bodyBuffer.get(), bodyBuffer.get() + readBegin, unread);
    readBegin = 0;
    readEnd = unread;
}

// Any read error, end of stream included, ends reading only. The socket stays open and queued
// replies are still written.
void NetMessengerServerSession::onReceived(const boost::system::error_code& ec, std::size_t bytes)
{
    readPending = false;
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
        endReading();
        return;
    }
    // Each arrival stamps progress, which pushes the stall deadline back.
    readEnd += bytes;
    progressAt = std::chrono::steady_clock::now();
    // False means the session closed or the inbound queue is full; the resume callback restarts
    // reading later.
    if (decodeReceived())
        readMore();
}

// readingEnded stops a later grant or resume from touching the freed buffer. The zeroed capacity
// keeps the destructor from giving the same bytes back twice.
void NetMessengerServerSession::endReading()
{
    readingEnded = true;
    stallClock.cancel();
    stallClockSet = false;
    if (readCapacity > MinReadBufferBytes)
        budget->give(readCapacity - MinReadBufferBytes);
    bodyBuffer.reset();
    readCapacity = readBegin = readEnd = 0;
}

// Keeps at most one timer, armed only while a frame is partly received. The deadline is last
// progress plus the timeout.
void NetMessengerServerSession::watchForStall()
{
    if (stallClockSet || !frameUnfinished())
        return;
    stallClockSet = true;
    stallClock.expires_at(progressAt + frameStallTimeout);
    // The clock does not keep the session: one that ends is not held for the rest of the timeout.
    stallClock.async_wait([session = weak_from_this()](const boost::system::error_code& ec) {
        const auto self = session.lock();
        // Cancelling the timer in endReading makes ec non-zero, so nothing runs.
        if (!ec && self)
            self->guarded("watching a NetMsg frame", [&] { self->onStallClock(); });
    });
}

// The timer fires at the deadline it had when armed. If bytes arrived since then, it re-arms: with
// a 10 s timeout, progress at 3 s and firing at 10 s, only 7 s have passed, so the next check is
// at 13 s.
void NetMessengerServerSession::onStallClock()
{
    stallClockSet = false;
    // Between frames, or not being read for now: the next read starts the clock again.
    if (!readPending || !frameUnfinished())
        return;
    if (std::chrono::steady_clock::now() - progressAt < frameStallTimeout)
    {
        watchForStall();
        return;
    }
    const std::string part =
        awaitingPayload ? fmt::format("NetMsg frame (NetMsgID {:d}, {:d} of its {:d} payload bytes received)",
                                      headerNetMsgID, readEnd - readBegin, headerPayloadLen)
                        : fmt::format("NetMsg header ({:d} of its {:d} bytes received)", readEnd - readBegin,
                                      HeaderBytes);
    std::cout << fmt::format("ERROR: {:s}: Nothing more of the {:s} from {:s} arrived for {:s}\nClosing socket, "
                             "nothing more is read from it...\n",
                             netLinkWhere(), part, peerText(), secondsText(frameStallTimeout));
    // The pending read then fails, and onReceived ends reading.
    closeSocket();
}

// Decodes every whole header and payload already buffered and sums the payload bytes for the
// queue.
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
                // False means the header was rejected and the socket is closing.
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
        // Messages decoded before the throw are still queued; guarded then closes the session.
        throw;
    }
    const bool room = queueReceived(decoded, payloadBytes);
    // Once everything is consumed, the offsets go back to 0, so the next read gets the whole
    // buffer.
    if (readBegin == readEnd)
        readBegin = readEnd = 0;
    // Handed to the main loop: its storage can serve another connection's frame now.
    releaseLargeFrameRoom();
    // Reading continues only if the stream is still in step and the queue had room.
    return inStep && room;
}

// readBegin moves past the header before the checks. An unknown ID or an oversized length cannot
// be skipped reliably, so the connection is closed.
bool NetMessengerServerSession::onRecvHeader()
{
    NetMessengerStreamBuffer header(bodyBuffer.get() + readBegin, HeaderBytes, false);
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

// readBegin moves first. The stream still points into bodyBuffer, which nothing reallocates while
// the message is built.
void NetMessengerServerSession::onRecvBody(std::vector<std::unique_ptr<NetMsg>>& decoded)
{
    // Decoded where it was received, without a copy.
    NetMessengerStreamBuffer payload(bodyBuffer.get() + readBegin, headerPayloadLen, false);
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
    // The message holds the session, which keeps it alive for replies until the message is
    // dropped.
    msg->setSession(shared_from_this());
    decoded.push_back(std::move(msg));
}

// pushReceived reports whether the queue will take more. resume only posts back to the socket's
// executor, never reading on the main thread.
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

// The session may have closed or ended reading while it was paused, so both are checked.
void NetMessengerServerSession::resumeReading()
{
    guarded("decoding NetMsg frames", [this] {
        // The wait was the main loop's doing, not the peer's.
        progressAt = std::chrono::steady_clock::now();
        if (socket.is_open() && !readingEnded && decodeReceived())
            readMore();
    });
}

// Callable from any thread. Posting to the strand serialises the push with write completions and
// closing. It always returns true, which means queued, not sent.
bool NetMessengerServerSession::sendMsg(std::shared_ptr<NetMsg> msg)
{
    boost::asio::post(strand, [self = shared_from_this(), msg = std::move(msg)] {
        self->guarded("queueing a NetMsg to send", [&] { self->pushOutgoingNetMsg(msg); });
    });
    return true;
}

// The frame is serialised with its header into an owned vector. Its counted size is checked
// against MaxUnreadReplyBytes. Passing that limit stops writing for good, while reading goes on.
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
    if (unreadReplyBytes + counted > MaxUnreadReplyBytes)
    {
        std::cout << fmt::format(
            "ERROR: {:s}: the editor at {:s} leaves {:d} bytes of replies unread, and a reply of {:d} bytes "
            "would pass the limit of {:d} bytes for one connection\nNothing more is written to this connection; "
            "its frames are still read and handled...\n",
            netLinkWhere(), peerText(), unreadReplyBytes, frame.getBytesProcessed(), MaxUnreadReplyBytes);
        stopWriting();
        return;
    }
    unreadReplyBytes += counted;
    outgoingQueue.push_back(std::move(out));
    // Only one async_write is in flight; each completion starts the next.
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

// The front frame is released whether its write succeeded or failed, so unreadReplyBytes drops by
// the same count it was raised by.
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

// Dropped from the back; the frame being written stays in the queue because async_write still
// reads its bytes.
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
    unreadReplyBytes -= countedOf(frame);
}

// Both steps are posted to the strand, so they run in order after any queued write step. Closing
// also makes the pending read fail, which ends reading.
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

// Once disconnected, the error is ignored and a default endpoint is printed.
std::string NetMessengerServerSession::peerText() const
{
    boost::system::error_code ignored;
    return endpointText(socket.remote_endpoint(ignored));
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
