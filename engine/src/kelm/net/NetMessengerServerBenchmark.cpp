// Timed run of the editor link: 100,000 small frames over one TCP connection, decoded on the
// network thread and delivered on this (main) thread, against a plain loopback TCP echo of the
// same bytes. Prints frames per second and the ratio of the two times. Then the time and rate of 8
// frames of 16 MiB, whose read buffers grow as their bytes arrive.

#include "core/ManagerEnvironmentConfiguration.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetEditorClientTestSupport.h"
#include "net/NetMessengerServer.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsgRegistrationList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <streambuf>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
using Kelm::test::Bytes;

constexpr std::uint32_t SmallFrameCount = 100'000;
constexpr int Runs = 5;

std::uint32_t delivered = 0;
std::uint32_t lastSeq = 0;
bool inOrder = true;

// A small frame: header and one u32.
class NetMsgBenchTick : public Kelm::NetMsg
{
public:
    static constexpr std::string_view ClassName = "NetMsgBenchTick";
    static std::unique_ptr<Kelm::NetMsg> New(Kelm::NetMessengerStreamBuffer& buf)
    {
        return Kelm::newNetMsgFromStream<NetMsgBenchTick>(buf);
    }
    std::string getClassName() const override { return std::string(ClassName); }
    bool fromStream(Kelm::NetMessengerStreamBuffer& buf) override
    {
        buf >> seq;
        return true;
    }
    void onMessageArrived() override
    {
        inOrder = inOrder && seq == lastSeq + 1;
        lastSeq = seq;
        ++delivered;
    }

private:
    std::uint32_t seq = 0;
};

// count frames whose payloads begin with their sequence numbers.
Bytes allFrames(std::uint32_t count, std::size_t payloadBytes)
{
    Bytes bytes;
    bytes.reserve(count * (8 + payloadBytes));
    for (std::uint32_t seq = 1; seq <= count; ++seq)
    {
        Bytes payload;
        Kelm::test::appendU32(payload, seq);
        payload.resize(payloadBytes, 0x5A);
        const Bytes frame = Kelm::test::frame(Kelm::computeNetMsgID(NetMsgBenchTick::ClassName), payload);
        bytes.insert(bytes.end(), frame.begin(), frame.end());
    }
    return bytes;
}

// Seconds from the first byte sent until the main thread has handled the last message.
double timeEditorLink(Kelm::NetMessengerServer& server, std::uint16_t port, const Bytes& bytes, std::uint32_t count)
{
    delivered = 0;
    lastSeq = 0;
    Kelm::test::EditorClient editor(Kelm::test::EditorClient::Transport::TCP, port);
    const auto start = Clock::now();
    std::thread sender([&] { editor.send(bytes); });
    while (delivered < count)
        server.processReceivedNetMsgs();
    const auto end = Clock::now();
    sender.join();
    return std::chrono::duration<double>(end - start).count();
}

// Seconds for the same bytes to go to a plain blocking echo server and all the way back.
double timeLoopbackEcho(const Bytes& bytes)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = Kelm::test::loopback(0);
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    ::listen(listener, 1);
    std::thread echo([&] {
        const int peer = ::accept(listener, nullptr, nullptr);
        unsigned char buffer[65536];
        for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;)
            for (ssize_t sent = 0; sent < n;)
                sent += std::max<ssize_t>(0, ::send(peer, buffer + sent, static_cast<std::size_t>(n - sent), 0));
        ::close(peer);
    });

    Kelm::test::EditorClient client(Kelm::test::EditorClient::Transport::TCP, ntohs(address.sin_port));
    const auto start = Clock::now();
    std::thread sender([&] { client.send(bytes); });
    const Bytes back = client.receive(bytes.size(), std::chrono::seconds(60));
    const auto end = Clock::now();
    sender.join();
    client.close();
    echo.join();
    ::close(listener);
    if (back != bytes)
        std::printf("WARNING: the echo returned %zu of %zu bytes\n", back.size(), bytes.size());
    return std::chrono::duration<double>(end - start).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}


// The link's own log lines would swamp the figures; they are dropped, from any thread.
class DiscardingBuffer : public std::streambuf
{
protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

} // namespace

int main()
{
    static DiscardingBuffer discard; // outlives the managers that print at exit
    std::cout.rdbuf(&discard);
    Kelm::registerNetMsgClasses();
    Kelm::ManagerSerializableNetMsgMap::registerNetMsgType(std::string(NetMsgBenchTick::ClassName),
                                                           &NetMsgBenchTick::New);
    const std::uint16_t port = Kelm::test::freeLoopbackPort();
    Kelm::ManagerEnvironmentConfiguration::setVariableValue("NetServerListenPort", std::to_string(port));
    auto server = Kelm::NetMessengerServer::New();
    if (!server->isListening())
    {
        std::printf("The server did not start on port %u\n", port);
        return 1;
    }

    const Bytes small = allFrames(SmallFrameCount, 4);
    std::vector<double> linkTimes;
    std::vector<double> echoTimes;
    for (int run = 0; run < Runs; ++run)
    {
        linkTimes.push_back(timeEditorLink(*server, port, small, SmallFrameCount));
        echoTimes.push_back(timeLoopbackEcho(small));
        std::printf("run %d: editor link %.1f ms (%.0f frames/s), loopback echo %.1f ms\n", run + 1,
                    linkTimes.back() * 1e3, SmallFrameCount / linkTimes.back(), echoTimes.back() * 1e3);
    }
    const double link = median(linkTimes);
    const double echo = median(echoTimes);
    std::printf("%u frames of %zu bytes over one TCP connection, median of %d runs:\n", SmallFrameCount,
                small.size() / SmallFrameCount, Runs);
    std::printf("  decoded and delivered to the main thread: %.0f frames/s (%.1f ms)\n", SmallFrameCount / link,
                link * 1e3);
    std::printf("  plain loopback TCP echo of the same bytes: %.1f ms\n", echo * 1e3);
    std::printf("  editor link time / echo time: %.2f\n", link / echo);

    // The test client's echo reads too slowly to compare with here.
    constexpr std::uint32_t largeCount = 8;
    const Bytes large = allFrames(largeCount, 16u << 20);
    std::vector<double> largeTimes;
    for (int run = 0; run < Runs; ++run)
        largeTimes.push_back(timeEditorLink(*server, port, large, largeCount));
    const double largeTime = median(largeTimes);
    std::printf("%u frames of 16 MiB over one TCP connection, median of %d runs: %.1f ms, %.0f MiB/s\n", largeCount,
                Runs, largeTime * 1e3, largeCount * 16 / largeTime);
    if (!inOrder)
        std::printf("OUT OF ORDER\n");
    server.reset();
    return inOrder ? 0 : 1;
}
