#pragma once

#include "net/NetLinkBudget.h"
#include "net/NetMsgInboundQueue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

// One editor connection: reads frames one after the other into the inbound queue and writes
// the replies that handlers send back, in the order they were sent. Everything runs on the
// network thread; sendMsg may be called from any thread. Kept alive by its pending operations
// and by every received message not yet handled. Reading and writing end apart: a failed write,
// or a peer that leaves too many replies unread, stops the writing only. A frame's read buffer grows
// as its bytes arrive, out of the link's shared budget; a frame that would pass it waits unread, and
// one of which nothing more arrives for the stall timeout closes the connection.
class NetMessengerServerSession : public std::enable_shared_from_this<NetMessengerServerSession>
{
public:
    // Above any legal texture or terrain message; a longer frame closes the connection before
    // anything is allocated for it.
    static constexpr std::uint32_t MaxPayloadLenBytes = 64u * 1024u * 1024u;
    static constexpr std::size_t HeaderBytes = 8;
    // Many small frames arrive with one read; a larger buffer is held only for a larger frame.
    static constexpr std::size_t MinReadBufferBytes = 65536;
    // Replies written but not yet taken by the peer's side beyond this stop the writing; they count
    // against this connection's limit only.
    static constexpr std::uint64_t MaxUnreadReplyBytes = 16u << 20;
    // A queued reply counts its frame and this much for the entry that holds it.
    static constexpr std::uint64_t BytesPerReply = 64;

    NetMessengerServerSession(boost::asio::ip::tcp::socket socket, boost::asio::io_context& io,
                              std::shared_ptr<NetMsgInboundQueue> inboundQueue,
                              std::shared_ptr<NetLinkBudget> budget,
                              std::chrono::milliseconds frameStallTimeout = NetLinkLimits::DefaultFrameStallTimeout);
    virtual ~NetMessengerServerSession();

    NetMessengerServerSession(const NetMessengerServerSession&) = delete;
    NetMessengerServerSession& operator=(const NetMessengerServerSession&) = delete;

    void start();
    // Queues msg for writing after everything sent before it; true at once.
    bool sendMsg(std::shared_ptr<NetMsg> msg);
    void closeSocket();
    std::string toString() const;

private:
    // "address:port" of the peer.
    std::string peerText() const;
    void readMore();
    // Gives the read buffer room for more of the current frame. False when it must grow and the
    // link's budget makes it wait: reading goes on from onReadRoomGranted.
    bool fitReadBuffer();
    bool growReadBuffer(std::size_t frameRest);
    void onReadRoomGranted(std::size_t capacity);
    // A large frame is done with: the buffer goes back to its first 64 KiB.
    void releaseLargeFrameRoom();
    // Puts the unread bytes at the start of a buffer of capacity bytes.
    void moveUnreadToFront(std::size_t capacity);
    void onReceived(const boost::system::error_code& ec, std::size_t bytes);
    // Nothing more is read: the read buffer goes back to the budget at once.
    void endReading();
    bool frameUnfinished() const { return awaitingPayload || readEnd > readBegin; }
    // While a read waits inside a frame, a clock runs from the last bytes that arrived.
    void watchForStall();
    void onStallClock();
    // Decodes every complete frame received so far; false once the connection is being closed or
    // the inbound queue has no room left (reading then waits for resumeReading).
    bool decodeReceived();
    // The header at readBegin; false when it closes the connection.
    bool onRecvHeader();
    void onRecvBody(std::vector<std::unique_ptr<NetMsg>>& decoded);
    // False once the inbound queue is full.
    bool queueReceived(std::vector<std::unique_ptr<NetMsg>>& decoded, std::uint64_t payloadBytes);
    void resumeReading();
    void pushOutgoingNetMsg(const std::shared_ptr<NetMsg>& msg);
    void sendMsgHandler();
    void onSendMsg(const boost::system::error_code& ec, std::size_t bytes);
    // Drops the replies not yet being written; none is queued from then on.
    void stopWriting();
    // What a queued reply counts against the limits, and giving that back once it leaves the queue.
    static std::uint64_t countedOf(const std::vector<unsigned char>& frame) { return frame.size() + BytesPerReply; }
    void releaseQueued(const std::vector<unsigned char>& frame);
    // Runs one step of a completion; an exception ends this session only.
    template <typename Step>
    void guarded(const char* doing, Step&& step);

    boost::asio::ip::tcp::socket socket;
    // Received bytes (headers and payloads) not yet decoded lie in [readBegin, readEnd). Holds 64 KiB, or more while a
    // larger frame is read: twice what has arrived of it at most, and never more than the frame, so
    // no read takes bytes past its end. What lies above 64 KiB is taken from the link's budget.
    std::unique_ptr<unsigned char[]> bodyBuffer;
    std::size_t readCapacity = 0;
    std::size_t readBegin = 0;
    std::size_t readEnd = 0;
    // The header of the current frame is decoded and its payload is awaited.
    bool awaitingPayload = false;
    std::uint32_t headerNetMsgID = 0;
    std::uint32_t headerPayloadLen = 0;
    bool connected = false;
    bool readPending = false;
    // Set once a read has failed; the read buffer is gone.
    bool readingEnded = false;
    // Set by a failed write or too many unread replies: later replies are dropped.
    bool writingStopped = false;
    std::shared_ptr<NetMsgInboundQueue> inboundQueue;
    std::shared_ptr<NetLinkBudget> budget;
    std::chrono::milliseconds frameStallTimeout;
    // When the last bytes arrived, or reading went on after a wait that was not the peer's doing.
    std::chrono::steady_clock::time_point progressAt;
    boost::asio::steady_timer stallClock;
    bool stallClockSet = false;
    // Frames to write; the front is being written.
    std::deque<std::vector<unsigned char>> outgoingQueue;
    std::uint64_t unreadReplyBytes = 0;
    bool writing = false;
    boost::asio::strand<boost::asio::io_context::executor_type> strand;
};

} // namespace Kelm
