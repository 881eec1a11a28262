#pragma once

#include "net/NetMsgInboundQueue.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>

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
// and by every received message not yet handled.
class NetMessengerServerSession : public std::enable_shared_from_this<NetMessengerServerSession>
{
public:
    // Above any legal texture or terrain message; a longer frame closes the connection before
    // anything is allocated for it.
    static constexpr std::uint32_t MaxPayloadLenBytes = 64u * 1024u * 1024u;
    static constexpr std::size_t HeaderBytes = 8;

    NetMessengerServerSession(boost::asio::ip::tcp::socket socket, boost::asio::io_context& io,
                              std::shared_ptr<NetMsgInboundQueue> inboundQueue);
    virtual ~NetMessengerServerSession();

    NetMessengerServerSession(const NetMessengerServerSession&) = delete;
    NetMessengerServerSession& operator=(const NetMessengerServerSession&) = delete;

    void start();
    // Queues msg for writing after everything sent before it; true at once.
    bool sendMsg(std::shared_ptr<NetMsg> msg);
    void closeSocket();
    std::string toString() const;

private:
    void readMore();
    // Puts the unread bytes at the start of a buffer of at least capacity bytes.
    void moveUnreadToFront(std::size_t capacity);
    void onReceived(const boost::system::error_code& ec, std::size_t bytes);
    // Decodes every complete frame received so far; false once the connection is being closed.
    bool decodeReceived();
    // The header at readBegin; false when it closes the connection.
    bool onRecvHeader();
    void onRecvBody(std::vector<std::unique_ptr<NetMsg>>& decoded);
    void queueReceived(std::vector<std::unique_ptr<NetMsg>>& decoded);
    void pushOutgoingNetMsg(std::shared_ptr<NetMsg> msg);
    void sendMsgHandler();
    void onSendMsg(const boost::system::error_code& ec, std::size_t bytes);
    void stopWriting();
    // Runs one step of a completion; an exception ends this session only.
    template <typename Step>
    void guarded(const char* doing, Step&& step);

    boost::asio::ip::tcp::socket socket;
    // Received bytes not yet decoded lie in [readBegin, readEnd). Grows to the largest frame
    // seen and keeps that storage.
    std::unique_ptr<unsigned char[]> readBuffer;
    std::size_t readCapacity = 0;
    std::size_t readBegin = 0;
    std::size_t readEnd = 0;
    // The header of the current frame is decoded and its payload is awaited.
    bool awaitingPayload = false;
    std::uint32_t headerNetMsgID = 0;
    std::uint32_t headerPayloadLen = 0;
    bool connected = false;
    // Set by a failed write: later replies are dropped instead of piling up.
    bool writingStopped = false;
    std::shared_ptr<NetMsgInboundQueue> inboundQueue;
    std::deque<std::shared_ptr<NetMsg>> outgoingQueue;
    boost::asio::strand<boost::asio::io_context::executor_type> strand;
};

} // namespace Kelm
