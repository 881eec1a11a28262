#pragma once

#include "net/NetLinkLimits.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

namespace Kelm
{

// The bytes the editor link's TCP sessions hold together for frames being received: each session's
// read buffer above its first 64 KiB, which grows as a frame's bytes arrive. A session whose frame
// would pass the limit waits, unread, until enough is given back. A grant is made only when the
// whole rest of the frame would then fit: whatever the others hold, one holder can always finish its
// frame and give its bytes back, so the waiting sessions cannot hold each other up for ever.
// Used on the network thread, and by a session's destructor on any thread.
class NetLinkBudget
{
public:
    using Granted = std::function<void()>;

    explicit NetLinkBudget(std::uint64_t limitBytes = NetLinkLimits::DefaultSharedReceiveBytes)
        : limitBytes(limitBytes)
    {
    }

    // Takes bytes toward a frame that needs restBytes more, these among them, to be whole: at once
    // (true) when the rest fits in what is left; otherwise false, and the bytes are taken once the rest
    // fits, granted being called then, on the thread that gave the bytes back.
    bool takeOrWait(std::uint64_t bytes, std::uint64_t restBytes, Granted granted);
    // Grants the waiting sessions whose rest now fits, oldest first.
    void give(std::uint64_t bytes);
    // Drops the waiting sessions, whose callbacks hold them: the link is ending.
    void forgetWaiting();

    std::uint64_t held() const;
    std::size_t waiting() const;
    std::uint64_t limit() const { return limitBytes; }

private:
    struct Waiter
    {
        std::uint64_t bytes;
        std::uint64_t restBytes;
        Granted granted;
    };

    bool restFits(std::uint64_t restBytes) const { return restBytes <= limitBytes - heldBytes; }

    const std::uint64_t limitBytes;
    mutable std::mutex mutex;
    // Guarded by the mutex.
    std::uint64_t heldBytes = 0;
    std::deque<Waiter> waiters;
};

} // namespace Kelm
