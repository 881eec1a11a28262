#pragma once

#include <chrono>
#include <cstdint>

namespace Kelm
{

// What the editor link lets its connections hold together, and how long a frame may stall.
// Only tests choose other values.
struct NetLinkLimits
{
    static constexpr std::uint64_t DefaultSharedReceiveBytes = 256u << 20;
    static constexpr std::chrono::milliseconds DefaultFrameStallTimeout{30'000};

    // Read buffers above each connection's first 64 KiB, all connections together.
    std::uint64_t sharedReceiveBytes = DefaultSharedReceiveBytes;
    // A frame of which nothing more arrived for this long closes its connection.
    std::chrono::milliseconds frameStallTimeout = DefaultFrameStallTimeout;
};

} // namespace Kelm
