#pragma once

#include <atomic>
#include <cstdint>

namespace Kelm
{

// What the editor link's TCP sessions buffer together, against one limit: the part of each
// session's payload buffer above its first 64 KiB, and the replies not yet written. Taken on the
// network thread; given back there or by a session's destructor on the main thread.
class NetLinkBudget
{
public:
    static constexpr std::uint64_t DefaultLimitBytes = 256u << 20;

    explicit NetLinkBudget(std::uint64_t limitBytes = DefaultLimitBytes) : limitBytes(limitBytes) {}

    // False, taking nothing, when the bytes would pass the limit.
    bool take(std::uint64_t bytes);
    void give(std::uint64_t bytes);

    std::uint64_t held() const { return heldBytes.load(); }
    std::uint64_t limit() const { return limitBytes; }

private:
    const std::uint64_t limitBytes;
    std::atomic<std::uint64_t> heldBytes = 0;
};

} // namespace Kelm
