#include "net/NetMessengerServer.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMessengerServerSession.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsgCreateWOReply.h"
#include "net/NetMsgGeneric.h"
#include "net/NetMsgRegistrationList.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Kelm
{
namespace
{

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using test::Bytes;
using test::EditorClient;
using Transport = test::EditorClient::Transport;
using namespace std::chrono_literals;

// ---------------------------------------------------------------------------------------------
// The pump, fed by hand.

// Not registered and without callback, so it is handled by its own handler.
class NetMsgPumpProbe : public NetMsg
{
public:
    NetMsgPumpProbe(std::string tag, std::vector<std::string>& log, std::function<void()> onArrival = {})
        : tag(std::move(tag)), log(log), onArrival(std::move(onArrival))
    {
    }
    ~NetMsgPumpProbe() override { log.push_back("deleted " + tag); }
    std::string getClassName() const override { return "NetMsgPumpProbe"; }
    void onMessageArrived() override
    {
        log.push_back("handled " + tag);
        if (onArrival)
            onArrival();
    }

private:
    std::string tag;
    std::vector<std::string>& log;
    std::function<void()> onArrival;
};

// Keeps the port setting a test gave and restores the one before it.
class ListenSettings
{
public:
    ListenSettings(const std::string& port, const std::string& address = "")
        : oldPort(ManagerEnvironmentConfiguration::getVariableValue("NetServerListenPort")),
          oldAddress(ManagerEnvironmentConfiguration::getVariableValue("NetServerListenAddress"))
    {
        ManagerEnvironmentConfiguration::setVariableValue("NetServerListenPort", port);
        ManagerEnvironmentConfiguration::setVariableValue("NetServerListenAddress", address);
    }
    ~ListenSettings()
    {
        ManagerEnvironmentConfiguration::setVariableValue("NetServerListenPort", oldPort);
        ManagerEnvironmentConfiguration::setVariableValue("NetServerListenAddress", oldAddress);
    }

private:
    std::string oldPort;
    std::string oldAddress;
};

std::unique_ptr<NetMessengerServer> quietServer()
{
    ::testing::internal::CaptureStdout();
    auto server = NetMessengerServer::New();
    (void)::testing::internal::GetCapturedStdout();
    return server;
}

class MessagePump : public ::testing::Test
{
protected:
    void enqueue(std::string tag, std::function<void()> onArrival = {})
    {
        const auto queue = server->getInboundQueue();
        const std::lock_guard lock(queue->mutex);
        queue->container.push(std::make_unique<NetMsgPumpProbe>(std::move(tag), log, std::move(onArrival)));
    }

    ListenSettings settings{std::to_string(test::freeLoopbackPort())};
    std::unique_ptr<NetMessengerServer> server = quietServer();
    std::vector<std::string> log;
};

TEST_F(MessagePump, DeliversEveryQueuedMessageInOrderAndDeletesIt)
{
    enqueue("a");
    enqueue("b");
    enqueue("c");
    server->processReceivedNetMsgs();
    EXPECT_THAT(log, ElementsAre("handled a", "deleted a", "handled b", "deleted b", "handled c", "deleted c"));
    EXPECT_TRUE(server->getInboundQueue()->container.empty());
}

TEST_F(MessagePump, MessageQueuedDuringDeliveryWaitsForTheNextFrame)
{
    enqueue("first", [this] { enqueue("late"); });
    server->processReceivedNetMsgs();
    EXPECT_THAT(log, ElementsAre("handled first", "deleted first"));

    log.clear();
    server->processReceivedNetMsgs();
    EXPECT_THAT(log, ElementsAre("handled late", "deleted late"));
}

TEST_F(MessagePump, ServerReleasesUndeliveredMessages)
{
    enqueue("never");
    ::testing::internal::CaptureStdout();
    server.reset();
    (void)::testing::internal::GetCapturedStdout();
    EXPECT_THAT(log, ElementsAre("deleted never"));
}

TEST(NetServerListenPort, LeadingDigitsGiveThePortAndAnythingElseTheDefault)
{
    const std::string defaultLines = "Defaulting to UDP / TCP Listening Port of 12683...\n"
                                     "   to set port edit .conf file to say 'NetServerListenPort=12345'\n";
    const struct
    {
        const char* text;
        std::uint16_t port;
        bool saysDefault;
    } cases[] = {
        {"4000abc", 4000, false}, {"12683", 12683, false}, {"1", 1, false},
        {"65535", 65535, false},  {"0", 12683, true},      {"", 12683, true},
        {"65536", 12683, true},   {"4294967296", 12683, true}, {"99999999999999999999", 12683, true},
        {"-80", 12683, true},     {" 80", 12683, true},    {"abc", 12683, true},
    };
    for (const auto& c : cases)
    {
        ::testing::internal::CaptureStdout();
        const std::uint16_t port = NetMessengerServer::listenPortOf(c.text);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(port, c.port) << '"' << c.text << '"';
        EXPECT_EQ(printed, c.saysDefault ? defaultLines : "") << '"' << c.text << '"';
    }
}

// ---------------------------------------------------------------------------------------------
// The server on real sockets.

// Standard output sent to a file that can be read while the network thread is still writing.
class LiveStdout
{
public:
    LiveStdout()
    {
        std::cout.flush();
        std::fflush(stdout);
        saved = ::dup(STDOUT_FILENO);
        const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
    // A failed test shows what was printed, gtest's own failure lines among it.
    ~LiveStdout()
    {
        const std::string printed = text();
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        std::filesystem::remove(path);
        if (::testing::Test::HasFailure())
            std::cout << printed << std::flush;
    }
    LiveStdout(const LiveStdout&) = delete;
    LiveStdout& operator=(const LiveStdout&) = delete;

    std::string text() const
    {
        std::cout.flush();
        std::fflush(stdout);
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    bool waitFor(const std::string& piece, std::chrono::milliseconds limit = 5s) const
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (text().find(piece) == std::string::npos)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    std::size_t count(const std::string& piece) const
    {
        const std::string all = text();
        std::size_t n = 0;
        for (auto at = all.find(piece); at != std::string::npos; at = all.find(piece, at + piece.size()))
            ++n;
        return n;
    }

private:
    std::string path = (std::filesystem::temp_directory_path() /
                        ("kelm_netlink_stdout_" + std::to_string(::getpid()) + ".txt"))
                           .string();
    int saved = -1;
};

// What the probe classes' handlers saw, on the main thread.
struct Arrival
{
    std::uint32_t seq;
    bool hadSession;
};
std::vector<Arrival> arrivals;
std::vector<bool> replyResults;

// Carries a sequence number; each arrival is recorded.
class NetMsgLinkProbe : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgLinkProbe";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf)
    {
        return newNetMsgFromStream<NetMsgLinkProbe>(buf);
    }
    std::string getClassName() const override { return std::string(ClassName); }
    bool fromStream(NetMessengerStreamBuffer& buf) override
    {
        buf >> seq;
        return true;
    }
    void onMessageArrived() override { arrivals.push_back({seq, hasSession()}); }

private:
    std::uint32_t seq = 0;
};

// Answers with three replies, ids 1, 2 and 3.
class NetMsgLinkTripleReply : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgLinkTripleReply";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf)
    {
        return newNetMsgFromStream<NetMsgLinkTripleReply>(buf);
    }
    std::string getClassName() const override { return std::string(ClassName); }
    void onMessageArrived() override
    {
        for (std::uint32_t id = 1; id <= 3; ++id)
            replyResults.push_back(reply(std::make_shared<NetMsgCreateWOReply>(id)));
    }
};

// A reply of a given size, all zero bytes.
class NetMsgLinkBlob : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgLinkBlob";
    explicit NetMsgLinkBlob(std::uint32_t size = 0) : size(size) {}
    std::string getClassName() const override { return std::string(ClassName); }
    bool toStream(NetMessengerStreamBuffer& buf) const override
    {
        for (std::uint32_t i = 0; i < size; ++i)
            buf << static_cast<unsigned char>(0);
        return true;
    }

private:
    std::uint32_t size;
};

// Answers with a reply of 1 MiB.
class NetMsgLinkLargeReply : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgLinkLargeReply";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf)
    {
        return newNetMsgFromStream<NetMsgLinkLargeReply>(buf);
    }
    std::string getClassName() const override { return std::string(ClassName); }
    void onMessageArrived() override { replyResults.push_back(reply(std::make_shared<NetMsgLinkBlob>(1u << 20))); }
};

// Its payload reader holds the network thread until the test lets it go.
std::atomic<bool> gateEntered = false;
std::atomic<bool> gateOpen = false;
class NetMsgLinkGate : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgLinkGate";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf)
    {
        return newNetMsgFromStream<NetMsgLinkGate>(buf);
    }
    std::string getClassName() const override { return std::string(ClassName); }
    bool fromStream(NetMessengerStreamBuffer&) override
    {
        gateEntered = true;
        while (!gateOpen)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
};

// Answers with the sum of its payload's bytes, which shows the payload was taken whole.
class NetMsgLinkEcho : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgLinkEcho";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf)
    {
        return newNetMsgFromStream<NetMsgLinkEcho>(buf);
    }
    std::string getClassName() const override { return std::string(ClassName); }
    bool fromStream(NetMessengerStreamBuffer& buf) override
    {
        for (unsigned char b = 0; buf.getBytesRemaining() > 0;)
        {
            buf >> b;
            byteSum += b;
        }
        return true;
    }
    void onMessageArrived() override { replyResults.push_back(reply(std::make_shared<NetMsgCreateWOReply>(byteSum))); }

private:
    std::uint32_t byteSum = 0;
};

class NetMsgLinkThrowingReader : public NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgLinkThrowingReader";
    static std::unique_ptr<NetMsg> New(NetMessengerStreamBuffer& buf)
    {
        return newNetMsgFromStream<NetMsgLinkThrowingReader>(buf);
    }
    std::string getClassName() const override { return std::string(ClassName); }
    bool fromStream(NetMessengerStreamBuffer&) override { throw std::runtime_error("payload reader gave up"); }
};

constexpr NetMsgID ProbeID = computeNetMsgID(NetMsgLinkProbe::ClassName);
constexpr NetMsgID TripleReplyID = computeNetMsgID(NetMsgLinkTripleReply::ClassName);
constexpr NetMsgID ThrowingID = computeNetMsgID(NetMsgLinkThrowingReader::ClassName);
constexpr NetMsgID LargeReplyID = computeNetMsgID(NetMsgLinkLargeReply::ClassName);
constexpr NetMsgID GateID = computeNetMsgID(NetMsgLinkGate::ClassName);
constexpr NetMsgID EchoID = computeNetMsgID(NetMsgLinkEcho::ClassName);
constexpr NetMsgID UnknownID = 0xDEADBEEF;

// A probe's payload is its sequence number, filled up to payloadBytes.
Bytes probeFrame(std::uint32_t seq, std::size_t payloadBytes = 4, std::uint8_t fill = 0)
{
    Bytes payload;
    test::appendU32(payload, seq);
    if (payloadBytes > payload.size())
        payload.resize(payloadBytes, fill);
    return test::frame(ProbeID, payload);
}

// A NetMsgCreateWOReply carrying id, as the editor receives it: its type code is the FNV-1a hash of
// the class name.
Bytes woReplyFrame(std::uint32_t id)
{
    Bytes payload;
    test::appendU32(payload, id);
    return test::frame(0xB7A09279, payload);
}

// The header of a frame of payloadLen bytes and the first bytes of its payload.
Bytes frameStart(NetMsgID id, std::uint32_t payloadLen, std::size_t sentBytes, std::uint8_t fill = 0)
{
    Bytes start;
    test::appendU32(start, id);
    test::appendU32(start, payloadLen);
    start.resize(start.size() + sentBytes, fill);
    return start;
}

class EditorLink : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ::testing::internal::CaptureStdout();
        registerNetMsgClasses();
        ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgLinkProbe::ClassName),
                                                         &NetMsgLinkProbe::New);
        ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgLinkTripleReply::ClassName),
                                                         &NetMsgLinkTripleReply::New);
        ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgLinkThrowingReader::ClassName),
                                                         &NetMsgLinkThrowingReader::New);
        ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgLinkLargeReply::ClassName),
                                                         &NetMsgLinkLargeReply::New);
        ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgLinkGate::ClassName),
                                                         &NetMsgLinkGate::New);
        ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgLinkEcho::ClassName),
                                                         &NetMsgLinkEcho::New);
        (void)::testing::internal::GetCapturedStdout();
    }

    void SetUp() override
    {
        arrivals.clear();
        replyResults.clear();
        gateEntered = false;
        gateOpen = false;
        server = NetMessengerServer::New();
        ASSERT_TRUE(server->isListening()) << stdoutLog.text();
    }

    void TearDown() override
    {
        gateOpen = true;
        server.reset();
    }

    // The server again, on the same port, with other limits.
    void restartWith(const NetLinkLimits& limits)
    {
        server.reset();
        server = NetMessengerServer::New(limits);
        ASSERT_TRUE(server->isListening()) << stdoutLog.text();
    }

    // Until the connections hold that much for frames being received.
    bool waitUntilHeld(std::uint64_t bytes) const
    {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (server->receiveBytesHeld() != bytes)
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Runs the main thread's pump until the condition holds or time runs out.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            server->processReceivedNetMsgs();
            std::this_thread::sleep_for(200us);
        }
        return true;
    }

    bool pumpUntilArrivals(std::size_t n, std::chrono::milliseconds limit = 5s)
    {
        return pumpUntil([n] { return arrivals.size() >= n; }, limit);
    }

    // Waits, without delivering, until the network thread has queued a message.
    bool waitUntilQueued()
    {
        const auto queue = server->getInboundQueue();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        for (;;)
        {
            {
                const std::lock_guard lock(queue->mutex);
                if (!queue->container.empty())
                    return true;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(1ms);
        }
    }

    std::vector<std::uint32_t> arrivedSeqs() const
    {
        std::vector<std::uint32_t> seqs;
        for (const Arrival& a : arrivals)
            seqs.push_back(a.seq);
        return seqs;
    }

    // A fresh client's frame still gets through.
    void expectServerStillServes(std::uint32_t seq)
    {
        EditorClient other(Transport::TCP, port);
        ASSERT_TRUE(other.send(probeFrame(seq)));
        ASSERT_TRUE(pumpUntil([seq] { return !arrivals.empty() && arrivals.back().seq == seq; })) << stdoutLog.text();
    }

    std::uint16_t port = test::freeLoopbackPort();
    ListenSettings settings{std::to_string(port)};
    LiveStdout stdoutLog;
    std::unique_ptr<NetMessengerServer> server;
};

TEST_F(EditorLink, PrintsTheAddressAndPortItListensOn)
{
    const std::string where = "127.0.0.1:" + std::to_string(port);
    const std::string out = stdoutLog.text();
    EXPECT_THAT(out, HasSubstr("NetMessengerServerListener is listening for NetMsgs on TCP: " + where + "...\n"));
    EXPECT_THAT(out, HasSubstr("NetMessengerServerListener is listening for NetMsgs on UDP: " + where + "...\n"));
    EXPECT_THAT(out, HasSubstr("NetMessengerServer - Asynchronous NetMessenger Server Running...\n"));
}

TEST_F(EditorLink, ConfiguredAddressIsTheOneBound)
{
    server.reset();
    const std::uint16_t otherPort = test::freeLoopbackPort();
    const ListenSettings everyInterface(std::to_string(otherPort), "0.0.0.0");
    server = NetMessengerServer::New();
    const std::string where = "0.0.0.0:" + std::to_string(otherPort);
    EXPECT_THAT(stdoutLog.text(), HasSubstr("listening for NetMsgs on TCP: " + where + "...\n"));
    EXPECT_THAT(stdoutLog.text(), HasSubstr("listening for NetMsgs on UDP: " + where + "...\n"));
    port = otherPort;
    expectServerStillServes(1);
}

TEST_F(EditorLink, ServerThatCannotStartRunsOnWithoutSockets)
{
    const struct
    {
        const char* name;
        std::string address;
        const char* cause;
    } cases[] = {
        {"port taken by the first server", "", "Address already in use"},
        {"address that is no address", "editor.example", "Exception: Invalid argument\n"},
    };
    for (const auto& c : cases)
    {
        const ListenSettings same(std::to_string(port), c.address);
        const std::size_t failuresBefore = stdoutLog.count("ERROR: FAILED to start NetMessengerServer...");
        auto second = NetMessengerServer::New();
        EXPECT_FALSE(second->isListening()) << c.name;
        const std::string out = stdoutLog.text();
        EXPECT_THAT(out, HasSubstr(c.cause)) << c.name;
        EXPECT_EQ(stdoutLog.count("ERROR: FAILED to start NetMessengerServer... Future calls on this instance may "
                                  "cause problems...\n"),
                  failuresBefore + 1)
            << c.name;
        second->processReceivedNetMsgs();
    }
    expectServerStillServes(9);
}

TEST_F(EditorLink, SplitAndCoalescedFramesArriveOnceEachInOrder)
{
    EditorClient editor(Transport::TCP, port);
    ASSERT_TRUE(editor.connected());
    ASSERT_TRUE(editor.sendInPieces(probeFrame(1), 5));
    ASSERT_TRUE(editor.send(test::concat({probeFrame(2), probeFrame(3), probeFrame(4)})));
    ASSERT_TRUE(pumpUntilArrivals(4)) << stdoutLog.text();
    pumpUntil([] { return false; }, 20ms);
    EXPECT_THAT(arrivedSeqs(), ElementsAre(1, 2, 3, 4));
    for (const Arrival& a : arrivals)
        EXPECT_TRUE(a.hadSession);
}

TEST_F(EditorLink, LongStreamWithALargeFrameArrivesIntact)
{
    // Far more than one read takes, so frames straddle reads; the large frame needs more room.
    constexpr std::uint32_t count = 12001;
    constexpr std::uint32_t large = 6001;
    Bytes stream;
    for (std::uint32_t seq = 1; seq <= count; ++seq)
    {
        const Bytes one = probeFrame(seq, seq == large ? 200'000 : 4, 0xAB);
        stream.insert(stream.end(), one.begin(), one.end());
    }
    EditorClient editor(Transport::TCP, port);
    std::thread writer([&] { EXPECT_TRUE(editor.send(stream)); });
    EXPECT_TRUE(pumpUntilArrivals(count, 20s)) << arrivals.size();
    writer.join();
    const std::vector<std::uint32_t> seqs = arrivedSeqs();
    ASSERT_EQ(seqs.size(), count);
    for (std::uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(seqs[i], i + 1);
}

TEST_F(EditorLink, MessagesFromTwoConnectionsAndUDPShareOneQueue)
{
    EditorClient first(Transport::TCP, port);
    EditorClient second(Transport::TCP, port);
    EditorClient datagrams(Transport::UDP, port);
    ASSERT_TRUE(first.send(probeFrame(1)));
    ASSERT_TRUE(pumpUntilArrivals(1));
    ASSERT_TRUE(datagrams.send(probeFrame(2)));
    ASSERT_TRUE(pumpUntilArrivals(2));
    ASSERT_TRUE(second.send(probeFrame(3)));
    ASSERT_TRUE(pumpUntilArrivals(3));
    EXPECT_THAT(arrivedSeqs(), ElementsAre(1, 2, 3));
    EXPECT_TRUE(arrivals[0].hadSession);
    EXPECT_FALSE(arrivals[1].hadSession);
    EXPECT_TRUE(arrivals[2].hadSession);
}

TEST_F(EditorLink, RepliesGoBackInOrderOnTheRequestsConnectionOnly)
{
    EditorClient editor(Transport::TCP, port);
    ASSERT_TRUE(editor.send(test::frame(TripleReplyID)));
    ASSERT_TRUE(pumpUntil([] { return replyResults.size() == 3; }));
    const Bytes expected = test::concat({woReplyFrame(1), woReplyFrame(2), woReplyFrame(3)});
    const Bytes got = editor.receive(expected.size());
    EXPECT_EQ(test::hex(got), test::hex(expected));
    EXPECT_THAT(replyResults, ElementsAre(true, true, true));

    // The same request by UDP cannot be answered.
    replyResults.clear();
    EditorClient datagrams(Transport::UDP, port);
    ASSERT_TRUE(datagrams.send(test::frame(TripleReplyID)));
    ASSERT_TRUE(pumpUntil([] { return replyResults.size() == 3; }));
    EXPECT_THAT(replyResults, ElementsAre(false, false, false));
    EXPECT_TRUE(editor.receive(1, 50ms).empty());
}

TEST_F(EditorLink, UnknownTypeCodeClosesTheConnectionAndLaterFramesAreNeverRead)
{
    EditorClient editor(Transport::TCP, port);
    ASSERT_TRUE(editor.send(test::concat({probeFrame(1), test::frame(UnknownID, {1, 2, 3}), probeFrame(2)})));
    EXPECT_TRUE(editor.readsEndOfFile());
    EXPECT_THAT(stdoutLog.text(), HasSubstr("Received invalid NetMsg Header code of " + std::to_string(UnknownID) +
                                            " with Payload len of 3 bytes\nSession is probably corrupt forever"));
    ASSERT_TRUE(pumpUntilArrivals(1));
    EXPECT_TRUE(stdoutLog.waitFor("~NetMessengerServerSession: TCP Socket:  Not connected...\n"));
    pumpUntil([] { return false; }, 20ms);
    EXPECT_THAT(arrivedSeqs(), ElementsAre(1));
    expectServerStillServes(3);
}

TEST_F(EditorLink, FrameTheRegistryCannotMakeIsDroppedAndTheNextFrameIsRead)
{
    Bytes namingNoClass;
    test::appendCString(namingNoClass, "NetMsgNobodyKnows");
    test::appendU32(namingNoClass, 5);
    EditorClient editor(Transport::TCP, port);
    ASSERT_TRUE(editor.send(test::concat({test::frame(NetMsgGenericID, namingNoClass), probeFrame(2)})));
    ASSERT_TRUE(pumpUntilArrivals(1)) << stdoutLog.text();
    EXPECT_THAT(arrivedSeqs(), ElementsAre(2));
    const std::string out = stdoutLog.text();
    EXPECT_THAT(out, HasSubstr("Invalid NetMsgGeneric key 'NetMsgNobodyKnows'."));
    EXPECT_THAT(out, HasSubstr("NetMessengerServerSession::onRecvBody()... Received bad header info... Server state "
                               "may be corrupt...\nreceived HeaderCode (NetMsgID) was: 1\n"));
}

// ---------------------------------------------------------------------------------------------
// Hostile input: each case costs its connection or datagram, never the server.

TEST_F(EditorLink, PayloadLengthAboveTheLimitClosesTheConnectionAtOnce)
{
    for (const std::uint32_t length : {NetMessengerServerSession::MaxPayloadLenBytes + 1, 0xFFFFFFFFu})
    {
        Bytes header;
        test::appendU32(header, ProbeID);
        test::appendU32(header, length);
        EditorClient editor(Transport::TCP, port);
        ASSERT_TRUE(editor.send(header));
        EXPECT_TRUE(editor.readsEndOfFile()) << length;
        EXPECT_THAT(stdoutLog.text(), HasSubstr("with Payload len of " + std::to_string(length) +
                                                " bytes, above the limit of 67108864 bytes\n"));
    }
    expectServerStillServes(4);
}

TEST_F(EditorLink, PayloadOfExactlyTheLimitIsAwaited)
{
    Bytes start;
    test::appendU32(start, ProbeID);
    test::appendU32(start, NetMessengerServerSession::MaxPayloadLenBytes);
    test::appendU32(start, 6);
    EditorClient editor(Transport::TCP, port);
    ASSERT_TRUE(editor.send(start));
    // A refused length closes the connection within milliseconds.
    EXPECT_FALSE(editor.readsEndOfFile(200ms));
    editor.close();
    // On a loaded machine the network thread may take seconds to notice the close.
    EXPECT_TRUE(stdoutLog.waitFor("ERROR: NetMessengerServerSession::onRecvBody(...):\n   asio.misc:2. End of file\n",
                                  30s));
    EXPECT_THAT(stdoutLog.text(), Not(HasSubstr("above the limit")));
}

TEST_F(EditorLink, PeerLeavingInsideAFrameEndsOnlyItsSession)
{
    {
        EditorClient editor(Transport::TCP, port);
        Bytes partial = test::frame(ProbeID, Bytes(100, 0));
        partial.resize(8 + 10);
        ASSERT_TRUE(editor.send(partial));
    }
    EXPECT_TRUE(stdoutLog.waitFor("ERROR: NetMessengerServerSession::onRecvBody(...):\n   asio.misc:2. End of file\n"))
        << stdoutLog.text();
    expectServerStillServes(5);
}

TEST_F(EditorLink, ExceptionInAPayloadReaderCostsOnlyThatConnectionOrDatagram)
{
    EditorClient editor(Transport::TCP, port);
    ASSERT_TRUE(editor.send(test::concat({test::frame(ThrowingID, {1}), probeFrame(1)})));
    EXPECT_TRUE(editor.readsEndOfFile());
    EXPECT_THAT(stdoutLog.text(), HasSubstr("Exception while decoding NetMsg frames (last header: NetMsgID " +
                                            std::to_string(ThrowingID) + ", payload len 1): payload reader gave up\n"
                                            "Closing this session...\n"));

    EditorClient datagrams(Transport::UDP, port);
    ASSERT_TRUE(datagrams.send(test::frame(ThrowingID, {1, 2})));
    ASSERT_TRUE(datagrams.send(probeFrame(2)));
    ASSERT_TRUE(pumpUntilArrivals(1));
    EXPECT_THAT(stdoutLog.text(),
                HasSubstr("Exception while reading a NetMsg datagram of 10 bytes: payload reader gave up\n"));
    expectServerStillServes(3);
    EXPECT_THAT(arrivedSeqs(), ElementsAre(2, 3));
}

TEST_F(EditorLink, UnusableDatagramsAreDroppedAndTheNextIsReceived)
{
    const std::string shortLine = "ERROR: NetMessengerServerUDPConn::onRecvDatagram(...):\n   system:0\n";
    const struct
    {
        const char* name;
        Bytes datagram;
        std::string line;
    } cases[] = {
        {"empty", {}, shortLine},
        {"1 byte", {0x11}, shortLine + "   The datagram of 1 bytes is shorter than a NetMsg header, dropped...\n"},
        {"4 bytes", {0, 0, 0, 1},
         shortLine + "   The datagram of 4 bytes is shorter than a NetMsg header, dropped...\n"},
        {"7 bytes", {0, 0, 0, 1, 0, 0, 0}, shortLine + "   The datagram of 7 bytes is shorter"},
        {"unknown type code", test::frame(UnknownID, {1, 2}),
         "received byte data is: Buffer Data, one byte at a time... (max buf len: 10, cur buf len: 8,)\n"
         "Owns Internal Buffer: 0:\n222 173 190 239 0 0 0 2 1 2 \n..."},
    };
    EditorClient datagrams(Transport::UDP, port);
    // The header of an earlier datagram must not be taken for that of a shorter one.
    ASSERT_TRUE(datagrams.send(probeFrame(100)));
    ASSERT_TRUE(pumpUntilArrivals(1));
    std::uint32_t seq = 0;
    for (const auto& c : cases)
    {
        ASSERT_TRUE(datagrams.send(c.datagram)) << c.name;
        ASSERT_TRUE(datagrams.send(probeFrame(++seq))) << c.name;
        ASSERT_TRUE(pumpUntilArrivals(1 + seq)) << c.name;
        EXPECT_THAT(stdoutLog.text(), HasSubstr(c.line)) << c.name;
    }
    // Datagrams of 2, 3, 5 and 6 bytes as well.
    for (const std::size_t size : {2, 3, 5, 6})
        ASSERT_TRUE(datagrams.send(Bytes(size, 0)));
    ASSERT_TRUE(datagrams.send(probeFrame(++seq)));
    ASSERT_TRUE(pumpUntilArrivals(1 + seq));
    pumpUntil([] { return false; }, 20ms);
    EXPECT_THAT(arrivedSeqs(), ElementsAre(100, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(stdoutLog.count(shortLine), 8u);
}

TEST_F(EditorLink, FailedWriteStopsThatSessionsReplies)
{
    auto editor = std::make_unique<EditorClient>(Transport::TCP, port);
    ASSERT_TRUE(editor->send(test::frame(TripleReplyID)));
    // Leave abruptly once the request is queued, before it is answered.
    ASSERT_TRUE(waitUntilQueued());
    editor->reset();
    ASSERT_TRUE(stdoutLog.waitFor("SOCK READ ERROR: NetMessengerServerSession::onRecvHeader(...)"));

    server->processReceivedNetMsgs();
    EXPECT_THAT(replyResults, ElementsAre(true, true, true));
    EXPECT_TRUE(stdoutLog.waitFor("~NetMessengerServerSession: TCP Socket: ")) << stdoutLog.text();
    EXPECT_EQ(stdoutLog.count("SOCK onSentMsg Error: "), 1u) << stdoutLog.text();
    EXPECT_EQ(stdoutLog.count("Queue may be garbage?\n"), 1u);
    expectServerStillServes(7);
}

// A peer sends a request and many frames behind it, and resets without reading. The replies are
// written after the reset and fail; the frames that had reached the server are still read and handled.
TEST_F(EditorLink, FailedWriteLeavesReadingOnSoEveryFrameThatArrivedIsHandled)
{
    // Frames of 64 KiB: many reads' worth fits in what the system buffers for the server.
    const auto largeProbes = [](std::uint32_t first, std::uint32_t count) {
        Bytes stream;
        for (std::uint32_t seq = first; seq < first + count; ++seq)
        {
            const Bytes one = probeFrame(seq, 65536, 0xCD);
            stream.insert(stream.end(), one.begin(), one.end());
        }
        return stream;
    };
    constexpr std::size_t frameBytes = 8 + 65536;
    EditorClient editor(Transport::TCP, port);
    // Read at full speed first, so that the system gives the connection a large receive window.
    constexpr std::uint32_t warmUp = 128;
    ASSERT_TRUE(editor.send(largeProbes(1, warmUp)));
    ASSERT_TRUE(pumpUntilArrivals(warmUp));
    ASSERT_TRUE(editor.send(test::frame(TripleReplyID)));
    ASSERT_TRUE(waitUntilQueued());
    // The network thread is held in a payload reader, so what follows waits in the system.
    ASSERT_TRUE(editor.send(test::frame(GateID)));
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!gateEntered && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(gateEntered);
    const std::size_t sent = editor.sendWhatFits(largeProbes(warmUp + 1, 64));
    std::this_thread::sleep_for(50ms);
    const int waiting = editor.unacknowledged();
    ASSERT_GE(waiting, 0);
    const auto reached = static_cast<std::uint32_t>((sent - static_cast<std::size_t>(waiting)) / frameBytes);
    ASSERT_GT(reached, 4u) << "more than a few reads' worth waits in the server's system";
    editor.reset();
    server->processReceivedNetMsgs();
    EXPECT_THAT(replyResults, ElementsAre(true, true, true));
    gateOpen = true;

    // The session ends once reading has ended and its messages are handled.
    ASSERT_TRUE(pumpUntil([&] { return stdoutLog.count("~NetMessengerServerSession: ") == 1; }, 20s))
        << stdoutLog.text();
    server->processReceivedNetMsgs();
    // The system may have taken a little more before the reset; nothing of what it took is lost.
    const std::vector<std::uint32_t> seqs = arrivedSeqs();
    EXPECT_GE(seqs.size(), warmUp + reached);
    for (std::uint32_t i = 0; i < seqs.size(); ++i)
        ASSERT_EQ(seqs[i], i + 1);
    EXPECT_EQ(stdoutLog.count("SOCK onSentMsg Error: "), 1u) << stdoutLog.text();
    expectServerStillServes(1000);
}

// A peer that shuts only its reading side takes what is written until its system's buffers are full,
// so no write fails; past the limit of unread replies nothing more is written to it, while its frames
// and other peers are served on.
TEST_F(EditorLink, PeerLeavingRepliesUnreadIsNoLongerWrittenToPastTheLimitAndIsStillServed)
{
    EditorClient silent(Transport::TCP, port);
    silent.shutdownReading();
    // 1 MiB each: more than the limit and what the two systems buffer together.
    constexpr std::size_t requests = 40;
    for (std::size_t i = 0; i < requests; ++i)
        ASSERT_TRUE(silent.send(test::frame(LargeReplyID)));
    ASSERT_TRUE(silent.send(probeFrame(1)));
    ASSERT_TRUE(pumpUntilArrivals(1)) << stdoutLog.text();
    EXPECT_EQ(replyResults.size(), requests);
    // 40 MiB of replies are encoded on the network thread first: slow on a loaded machine.
    ASSERT_TRUE(stdoutLog.waitFor("Nothing more is written to this connection; its frames are still read and "
                                  "handled...\n",
                                  30s))
        << stdoutLog.text();
    const std::string out = stdoutLog.text();
    EXPECT_THAT(out, HasSubstr(", and a reply of 1048584 bytes would pass the limit of 16777216 bytes for one "
                               "connection\n"));
    EXPECT_EQ(stdoutLog.count("leaves "), 1u) << "said once";
    EXPECT_THAT(out, Not(HasSubstr("SOCK onSentMsg Error")));

    ASSERT_TRUE(silent.send(test::concat({test::frame(LargeReplyID), probeFrame(2)})));
    ASSERT_TRUE(pumpUntilArrivals(2));
    // The handler's reply is queued on the network thread after the probe arrives; the next
    // connection is served only after it, so a second line would be there by then.
    expectServerStillServes(3);
    EXPECT_EQ(stdoutLog.count("leaves "), 1u);
}

// What a large frame's read buffer holds, beyond the first 64 KiB, once more than half of the frame has
// arrived: the buffer has doubled from 64 KiB up to the whole frame.
constexpr std::uint64_t KiB = 1024;
constexpr std::uint32_t HoldingFrameLen = 1024 * KiB;
constexpr std::uint64_t HoldingFrameHeld = HoldingFrameLen - 64 * KiB;
constexpr std::size_t HoldingFrameSent = 600'000;
// Its rest beyond the first 64 KiB, 192 KiB, does not fit in the 64 KiB that a holding frame leaves of
// a 1 MiB budget.
constexpr std::uint32_t WaitingFrameLen = 256 * KiB;

// Sends on a connection from a thread of its own, as the server may leave the bytes unread for a while.
// A test that ends early shuts the connection, which ends the send, before the thread is joined.
class BackgroundSend
{
public:
    BackgroundSend(EditorClient& client, Bytes bytes)
        : client(client), thread([this, bytes = std::move(bytes)] { sent = this->client.send(bytes); })
    {
    }
    ~BackgroundSend()
    {
        if (!thread.joinable())
            return;
        client.shutdownBoth();
        thread.join();
    }
    BackgroundSend(const BackgroundSend&) = delete;
    BackgroundSend& operator=(const BackgroundSend&) = delete;

    // True once every byte is sent.
    bool finish()
    {
        thread.join();
        return sent;
    }

private:
    EditorClient& client;
    bool sent = false;
    std::thread thread;
};

// The line of a frame that waits for room, once its first 64 KiB have arrived, up to the peer's port.
std::string waitsForRoomLine(std::uint32_t payloadLen)
{
    return fmt::format("NetMessengerServerSession: 65536 of the {:d} bytes of the NetMsg (NetMsgID {:d}) from "
                       "127.0.0.1:",
                       payloadLen, ProbeID);
}

// The rest of that line.
std::string waitsForRoomLineEnd(std::uint64_t limit)
{
    return fmt::format(" have arrived; the rest would pass the {:d} bytes the editor link's connections may hold "
                       "together, so it waits for them to give some back...\n",
                       limit);
}

// Frames being received share one budget, which counts what their buffers hold as bytes arrive. A
// frame whose rest would pass it waits unread, neither refused nor lost, until a frame is handed to
// the main loop or a connection ends; replies are not charged to it.
TEST_F(EditorLink, FrameThatWouldPassTheSharedLimitWaitsUnreadUntilRoomIsGivenBack)
{
    constexpr std::uint64_t limit = 1024 * KiB;
    restartWith({.sharedReceiveBytes = limit});
    const std::string waitsLine = waitsForRoomLine(WaitingFrameLen);
    for (const bool holderLeaves : {false, true})
    {
        SCOPED_TRACE(holderLeaves ? "the holder leaves" : "the holder's frame is taken");
        const std::uint32_t seq = holderLeaves ? 10 : 0;
        const Bytes holding = probeFrame(seq + 1, HoldingFrameLen, 0x5A);
        EditorClient holder(Transport::TCP, port);
        ASSERT_TRUE(holder.send(Bytes(holding.begin(), holding.begin() + 8 + HoldingFrameSent)));
        ASSERT_TRUE(waitUntilHeld(HoldingFrameHeld)) << server->receiveBytesHeld();

        EditorClient waiting(Transport::TCP, port);
        BackgroundSend sender(waiting, probeFrame(seq + 2, WaitingFrameLen));
        EXPECT_TRUE(stdoutLog.waitFor(waitsLine)) << stdoutLog.text();
        // A reply larger than what the budget has left goes out whole.
        EditorClient requester(Transport::TCP, port);
        ASSERT_TRUE(requester.send(test::frame(LargeReplyID)));
        ASSERT_TRUE(pumpUntil([] { return !replyResults.empty(); }));
        replyResults.clear();
        const Bytes reply = requester.receive(8 + (1u << 20));
        ASSERT_EQ(reply.size(), 8 + (1u << 20));
        EXPECT_EQ(test::hex(Bytes(reply.begin(), reply.begin() + 8)), "00 00 00 00 00 10 00 00 ");
        pumpUntil([] { return false; }, 50ms);
        EXPECT_EQ(arrivals.size(), holderLeaves ? 2u : 0u) << "nothing of the waiting frame is taken yet";
        EXPECT_FALSE(waiting.readsEndOfFile(10ms));
        EXPECT_EQ(server->receiveBytesHeld(), HoldingFrameHeld);

        if (holderLeaves)
            holder.close();
        else
            ASSERT_TRUE(holder.send(Bytes(holding.begin() + 8 + HoldingFrameSent, holding.end())));
        ASSERT_TRUE(pumpUntil([seq] { return !arrivals.empty() && arrivals.back().seq == seq + 2; }, 20s))
            << stdoutLog.text();
        EXPECT_TRUE(sender.finish());
        EXPECT_TRUE(waitUntilHeld(0)) << server->receiveBytesHeld();
    }
    EXPECT_THAT(arrivedSeqs(), ElementsAre(1, 2, 12));
    EXPECT_EQ(stdoutLog.count(waitsLine), 2u);
    EXPECT_EQ(stdoutLog.count(waitsForRoomLineEnd(limit)), 2u);
    EXPECT_THAT(stdoutLog.text(), Not(HasSubstr("Closing socket")));
}

// A frame of which nothing more arrives for the stall timeout closes its connection, with a line. A
// peer that goes on sending, one idle between frames and one whose frame waits for room stay.
TEST_F(EditorLink, StalledFrameClosesItsConnectionWhileWaitingAndIdleOnesStay)
{
    constexpr std::uint64_t limit = 1024 * KiB;
    restartWith({.sharedReceiveBytes = limit, .frameStallTimeout = 600ms});
    EditorClient idle(Transport::TCP, port);
    ASSERT_TRUE(idle.send(probeFrame(1)));
    ASSERT_TRUE(pumpUntilArrivals(1));
    EditorClient halfHeader(Transport::TCP, port);
    const Bytes header = probeFrame(0);
    ASSERT_TRUE(halfHeader.send(Bytes(header.begin(), header.begin() + 5)));

    const Bytes holding = probeFrame(2, HoldingFrameLen, 0x5A);
    EditorClient holder(Transport::TCP, port);
    ASSERT_TRUE(holder.send(Bytes(holding.begin(), holding.begin() + 8 + HoldingFrameSent)));
    ASSERT_TRUE(waitUntilHeld(HoldingFrameHeld)) << server->receiveBytesHeld();
    EditorClient waiting(Transport::TCP, port);
    BackgroundSend sender(waiting, probeFrame(3, WaitingFrameLen));
    EXPECT_TRUE(stdoutLog.waitFor(waitsForRoomLine(WaitingFrameLen))) << stdoutLog.text();

    // A byte every 50 ms, for three times the timeout.
    constexpr std::size_t trickled = 36;
    for (std::size_t i = 0; i < trickled; ++i)
    {
        ASSERT_TRUE(holder.send({0x5A}));
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(halfHeader.readsEndOfFile());
    EXPECT_FALSE(holder.readsEndOfFile(10ms));
    EXPECT_FALSE(waiting.readsEndOfFile(10ms));
    pumpUntil([] { return false; }, 20ms);
    EXPECT_THAT(arrivedSeqs(), ElementsAre(1));

    // The holder stops: closed, and the waiting frame is taken.
    EXPECT_TRUE(holder.readsEndOfFile());
    ASSERT_TRUE(pumpUntilArrivals(2)) << stdoutLog.text();
    EXPECT_TRUE(sender.finish());
    EXPECT_THAT(arrivedSeqs(), ElementsAre(1, 3));
    const std::string out = stdoutLog.text();
    EXPECT_THAT(out, HasSubstr("Nothing more of the NetMsg header (5 of its 8 bytes received) from 127.0.0.1:"));
    EXPECT_THAT(out, HasSubstr(fmt::format("Nothing more of the NetMsg frame (NetMsgID {:d}, {:d} of its {:d} payload "
                                           "bytes received) from 127.0.0.1:",
                                           ProbeID, HoldingFrameSent + trickled, HoldingFrameLen)));
    EXPECT_THAT(out, HasSubstr(" arrived for 0.6 s\nClosing socket, nothing more is read from it...\n"));
    EXPECT_EQ(stdoutLog.count("Nothing more of the"), 2u);
    EXPECT_FALSE(idle.readsEndOfFile(10ms));
    EXPECT_FALSE(waiting.readsEndOfFile(10ms));
    EXPECT_TRUE(waitUntilHeld(0)) << server->receiveBytesHeld();
}

// A frame's promised length is not memory: peers that promise the largest frame, send a little of it
// and go quiet hold only what arrived, so the editor's legal large message is taken and answered,
// and so are its small requests, on its own connection and a new one.
TEST_F(EditorLink, PeersPromisingTheLargestFrameAndGoingQuietLeaveRoomForTheEditor)
{
    std::vector<std::unique_ptr<EditorClient>> quiet;
    for (std::uint32_t seq = 1; seq <= 4; ++seq)
    {
        quiet.push_back(std::make_unique<EditorClient>(Transport::TCP, port));
        // The probe shows the server has read the header behind it too.
        ASSERT_TRUE(quiet.back()->send(
            test::concat({probeFrame(seq), frameStart(ProbeID, NetMessengerServerSession::MaxPayloadLenBytes, 108)})));
        ASSERT_TRUE(pumpUntilArrivals(seq));
    }
    // 108 bytes fit in the first 64 KiB every connection has.
    EXPECT_EQ(server->receiveBytesHeld(), 0u);

    // 2.4 MB, as a polyline of 200,000 points that the editor sends.
    Bytes large(2'400'000);
    std::uint32_t byteSum = 0;
    for (std::size_t i = 0; i < large.size(); ++i)
    {
        large[i] = static_cast<unsigned char>(i % 251);
        byteSum += large[i];
    }
    EditorClient editor(Transport::TCP, port);
    ASSERT_TRUE(editor.send(test::concat({test::frame(EchoID, large), test::frame(EchoID, {1, 2, 3})})));
    ASSERT_TRUE(pumpUntil([] { return replyResults.size() == 2; }, 20s)) << stdoutLog.text();
    EXPECT_EQ(test::hex(editor.receive(2 * 12)), test::hex(test::concat({woReplyFrame(byteSum), woReplyFrame(6)})));

    EditorClient another(Transport::TCP, port);
    ASSERT_TRUE(another.send(test::frame(EchoID, {7})));
    ASSERT_TRUE(pumpUntil([] { return replyResults.size() == 3; }));
    EXPECT_EQ(test::hex(another.receive(12)), test::hex(woReplyFrame(7)));
    EXPECT_THAT(replyResults, ElementsAre(true, true, true));
    for (const auto& peer : quiet)
        EXPECT_FALSE(peer->readsEndOfFile(10ms));
    EXPECT_TRUE(waitUntilHeld(0)) << server->receiveBytesHeld();
}

// While the messages waiting for the main loop pass their limit, the connections stop reading (the
// peer's writes wait); once the loop takes them, reading goes on and nothing is lost.
TEST_F(EditorLink, ReadingWaitsWhileTheMainLoopHasTooMuchWaitingAndNothingIsLost)
{
    // 64 KiB payloads: 2300 of them hold more than the 128 MiB limit.
    constexpr std::uint32_t count = 2300;
    EditorClient editor(Transport::TCP, port);
    std::thread writer([&] {
        for (std::uint32_t seq = 1; seq <= count; ++seq)
        {
            if (!editor.send(probeFrame(seq, 65536, 0xAB)))
                return;
        }
    });
    const auto queued = [this] {
        const auto queue = server->getInboundQueue();
        const std::lock_guard lock(queue->mutex);
        return queue->container.size();
    };
    // Each counts its payload and 256 bytes, 65,792: 2040 fit in 128 MiB, the 2041st passes it and
    // reading stops there.
    constexpr std::size_t limitPassedAt = 2041;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (queued() < limitPassedAt && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(queued(), limitPassedAt);
    EXPECT_TRUE(pumpUntilArrivals(count, 30s)) << arrivals.size();
    writer.join();
    const std::vector<std::uint32_t> seqs = arrivedSeqs();
    ASSERT_EQ(seqs.size(), count);
    for (std::uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(seqs[i], i + 1);
}

} // namespace
} // namespace Kelm
