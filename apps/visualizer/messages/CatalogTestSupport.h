#pragma once

// Shared by the tests of the message catalog: payload bytes worked out by hand, and decoding
// through the registry as the network thread does it.

#include "messages/CatalogRegistrations.h"
#include "net/ManagerSerializableNetMsgMap.h"
#include "net/NetMessengerStreamBuffer.h"
#include "net/NetMsg.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Kelm::catalog_test
{

using Bytes = std::vector<unsigned char>;

// The lines every message prints before its payload: its class name and the id it travels under,
// by default the id the wire computes from the name.
inline std::string netMsgHeaderLines(std::string_view className, NetMsgID code)
{
    return "NetMsg:\n   Specific Subclass is: '" + std::string(className) + "', NetMsgID is " + std::to_string(code) +
           "\n";
}
inline std::string netMsgHeaderLines(std::string_view className)
{
    return netMsgHeaderLines(className, ManagerSerializableNetMsgMap::computeNetMsgID(className));
}

// Big-endian bit patterns of the floats the cases send (IEEE-754 single, worked out apart
// from the code under test).
constexpr std::uint32_t f0 = 0x00000000;
constexpr std::uint32_t f0_5 = 0x3F000000;
constexpr std::uint32_t f1 = 0x3F800000;
constexpr std::uint32_t f2 = 0x40000000;
constexpr std::uint32_t f2_5 = 0x40200000;
constexpr std::uint32_t fMinus2_5 = 0xC0200000;
constexpr std::uint32_t f3 = 0x40400000;
constexpr std::uint32_t f4 = 0x40800000;
constexpr std::uint32_t f5 = 0x40A00000;
constexpr std::uint32_t f6 = 0x40C00000;
constexpr std::uint32_t f8 = 0x41000000;
constexpr std::uint32_t f10 = 0x41200000;
constexpr std::uint32_t f12_5 = 0x41480000;
constexpr std::uint32_t f20 = 0x41A00000;
constexpr std::uint32_t f30 = 0x41F00000;
constexpr std::uint32_t f45 = 0x42340000;
constexpr std::uint32_t f90 = 0x42B40000;
constexpr std::uint32_t f100 = 0x42C80000;
constexpr std::uint32_t f200 = 0x43480000;
constexpr std::uint32_t f270 = 0x43870000;
constexpr std::uint32_t f300 = 0x43960000;
constexpr std::uint32_t f320 = 0x43A00000;
constexpr std::uint32_t f3000 = 0x453B8000;
constexpr std::uint32_t f123456789 = 0x4CEB79A3; // nearest float is 123456792
constexpr std::uint32_t f0_1 = 0x3DCCCCCD;
constexpr std::uint32_t f1e_5 = 0x3727C5AC;
constexpr std::uint32_t fHalfPi = 0x3FC90FDB; // 1.5707964

inline Bytes words(std::initializer_list<std::uint32_t> values)
{
    Bytes out;
    for (const std::uint32_t v : values)
        out.insert(out.end(), {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                               static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)});
    return out;
}

inline Bytes cString(std::string_view s)
{
    Bytes out(s.begin(), s.end());
    out.push_back(0);
    return out;
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes frameOf(const NetMsg& msg)
{
    NetMessengerStreamBuffer buf(true, 16384);
    msg.toStreamWithHeader(buf);
    return Bytes(buf.getData(), buf.getData() + buf.getBytesProcessed());
}

struct Decoded
{
    std::unique_ptr<NetMsg> msg;
    std::string printed;
};

// Through the registry, as the network thread makes a message of a received payload.
inline Decoded decode(NetMsgID code, Bytes payload)
{
    NetMessengerStreamBuffer buf(payload.data(), payload.size(), false);
    ::testing::internal::CaptureStdout();
    auto msg = ManagerSerializableNetMsgMap::createInstance(code, buf);
    return {std::move(msg), ::testing::internal::GetCapturedStdout()};
}

inline Decoded decode(std::string_view className, Bytes payload)
{
    return decode(ManagerSerializableNetMsgMap::getNetMsgIDFromClassName(std::string(className)), std::move(payload));
}

inline std::string printedBy(const std::function<void()>& action)
{
    ::testing::internal::CaptureStdout();
    action();
    return ::testing::internal::GetCapturedStdout();
}

// The catalog registered on the process-wide registry, as the program does before main.
class RegisteredCatalog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        printedBy([] { registerNetMsgClasses(catalogNetMsgRegistrations()); });
    }
};

} // namespace Kelm::catalog_test
