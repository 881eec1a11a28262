#pragma once

#include <cstdint>
#include <string_view>

namespace Kelm
{

// Type code of a message class on the wire.
using NetMsgID = std::uint32_t;

inline constexpr NetMsgID NetMsgGenericID = 1;

// The class name (without namespace) hashed with 32-bit FNV-1a, except that every byte enters
// the XOR as a signed char widened to 32 bits: the editor computes it that way, so names with
// bytes above 0x7F must hash the same here. "NetMsgGeneric" is fixed at 1.
constexpr NetMsgID computeNetMsgID(std::string_view className)
{
    if (className == "NetMsgGeneric")
        return NetMsgGenericID;
    std::uint32_t hash = 0x811C9DC5u;
    for (const char c : className)
    {
        const auto widened = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        hash = (hash ^ widened) * 16777619u;
    }
    return hash;
}

} // namespace Kelm
