#pragma once

// A stand-in for the scenario editor in tests: frames built byte by byte and sent over plain
// POSIX sockets, so that what the server decodes is checked against an independent encoder.

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace Kelm::test
{

using Bytes = std::vector<unsigned char>;

inline void appendU32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

inline void appendFloat(Bytes& out, float value)
{
    std::uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    appendU32(out, bits);
}

inline void appendCString(Bytes& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// Header (type code, payload length, big-endian) and payload.
inline Bytes frame(std::uint32_t typeCode, const Bytes& payload = {})
{
    Bytes out;
    appendU32(out, typeCode);
    appendU32(out, static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

inline std::string hex(const Bytes& bytes)
{
    std::string text;
    char digits[4];
    for (const unsigned char b : bytes)
    {
        std::snprintf(digits, sizeof digits, "%02X ", b);
        text += digits;
    }
    return text;
}

inline sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

inline bool canBindLoopback(int type, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, type, 0);
    const sockaddr_in address = loopback(port);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// A port on which a TCP and a UDP socket could both be bound on the loopback address just now.
// It lies below the range the kernel hands to outgoing connections, so that the clients of
// tests running meanwhile cannot take it before the server binds it.
inline std::uint16_t freeLoopbackPort()
{
    static std::mt19937 pick(std::random_device{}());
    std::uniform_int_distribution<int> below(20000, 32000);
    for (int attempt = 0; attempt < 200; ++attempt)
    {
        const auto port = static_cast<std::uint16_t>(below(pick));
        if (canBindLoopback(SOCK_STREAM, port) && canBindLoopback(SOCK_DGRAM, port))
            return port;
    }
    return 0;
}

// One connection to the server (TCP) or one socket sending to it (UDP). Every receive has a
// time limit, so a server that never answers fails the test instead of hanging it.
class EditorClient
{
public:
    enum class Transport
    {
        TCP,
        UDP
    };

    EditorClient(Transport transport, std::uint16_t port) : transport(transport), server(loopback(port))
    {
        fd = ::socket(AF_INET, transport == Transport::TCP ? SOCK_STREAM : SOCK_DGRAM, 0);
        if (transport == Transport::TCP)
        {
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            isConnected = ::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
        }
    }
    ~EditorClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    EditorClient(const EditorClient&) = delete;
    EditorClient& operator=(const EditorClient&) = delete;

    bool connected() const { return isConnected; }

    // TCP: every byte, in as many writes as the kernel needs; UDP: one datagram.
    bool send(const Bytes& bytes)
    {
        if (transport == Transport::UDP)
            return ::sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&server),
                            sizeof server) == static_cast<ssize_t>(bytes.size());
        for (std::size_t sent = 0; sent < bytes.size();)
        {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    // TCP: the bytes in that many writes, with a pause between them so that the server sees
    // them arrive separately.
    bool sendInPieces(const Bytes& bytes, std::size_t pieces)
    {
        const std::size_t step = (bytes.size() + pieces - 1) / pieces;
        for (std::size_t at = 0; at < bytes.size(); at += step)
        {
            if (!send(Bytes(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + step))))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Up to count bytes; fewer when the server closes the connection or time runs out.
    Bytes receive(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (got.size() < count)
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0)
                break;
            unsigned char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, count - got.size()), 0);
            if (n <= 0)
            {
                sawEndOfFile = n == 0;
                break;
            }
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

    // True when the server closed the connection (orderly) before anything more arrived.
    bool readsEndOfFile(std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        sawEndOfFile = false;
        return receive(1, limit).empty() && sawEndOfFile;
    }

    // Nothing more is read here; the system still takes what the server writes until its buffers
    // are full, so the server's writes do not fail.
    void shutdownReading() { ::shutdown(fd, SHUT_RD); }

    // TCP, without waiting: the bytes the system took, 0 when it takes none now, -1 when the
    // connection is gone.
    long sendSome(const unsigned char* bytes, std::size_t size)
    {
        const ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return n;
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -1;
    }

    // TCP: as many of the bytes as the system takes without waiting; how many it took.
    std::size_t sendWhatFits(const Bytes& bytes)
    {
        std::size_t sent = 0;
        while (sent < bytes.size())
        {
            const long n = sendSome(bytes.data() + sent, bytes.size() - sent);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
        return sent;
    }

    // TCP, without waiting: appends what has arrived; false once the server has closed the
    // connection or it failed.
    bool receiveArrived(Bytes& into)
    {
        unsigned char buffer[65536];
        for (;;)
        {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (n <= 0)
                return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
            into.insert(into.end(), buffer, buffer + n);
        }
    }

    // TCP: bytes sent that the server's system has not acknowledged yet (-1 when that is unknown).
    int unacknowledged() const
    {
        int bytes = 0;
        return ::ioctl(fd, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
    }

    // Both directions: a send blocked in another thread returns.
    void shutdownBoth() { ::shutdown(fd, SHUT_RDWR); }

    // Ends the connection with a reset instead of an orderly close.
    void reset()
    {
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        ::close(fd);
        fd = -1;
    }

    void close()
    {
        ::close(fd);
        fd = -1;
    }

private:
    Transport transport;
    sockaddr_in server;
    int fd = -1;
    bool isConnected = false;
    bool sawEndOfFile = false;
};

} // namespace Kelm::test
