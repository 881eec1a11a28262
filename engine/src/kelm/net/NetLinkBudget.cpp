/*
 * Keeps one count of held receive bytes under a single mutex. takeOrWait either adds to the count
 * at once or queues a waiter, and give subtracts from it and then grants queued waiters in order.
 * Callbacks run only after the lock is released, so a callback may call back into the budget
 * without deadlocking on the non-recursive mutex.
 */
#include "net/NetLinkBudget.h"

#include <vector>

namespace Kelm
{

bool NetLinkBudget::takeOrWait(std::uint64_t bytes, std::uint64_t restBytes, Granted granted)
{
    const std::lock_guard lock(mutex);
    // The test is on the whole rest, not on bytes. For example, with a limit of 1000 and 900 held,
    // taking 50 toward a rest of 200 waits even though 50 alone would fit.
    if (restFits(restBytes))
    {
        heldBytes += bytes;
        return true;
    }
    waiters.push_back({bytes, restBytes, std::move(granted)});
    return false;
}

void NetLinkBudget::give(std::uint64_t bytes)
{
    std::vector<Granted> granted;
    {
        const std::lock_guard lock(mutex);
        heldBytes -= bytes;
        for (auto waiter = waiters.begin(); waiter != waiters.end();)
        {
            // One that cannot finish yet does not hold up a later one that can.
            if (!restFits(waiter->restBytes))
            {
                ++waiter;
                continue;
            }
            heldBytes += waiter->bytes;
            granted.push_back(std::move(waiter->granted));
            waiter = waiters.erase(waiter);
        }
    }
    for (const Granted& goOn : granted)
        goOn();
}

void NetLinkBudget::forgetWaiting()
{
    // dropped is declared before the lock, so it is destroyed after the lock is released, and the
    // waiters' callbacks are destroyed outside the mutex.
    std::deque<Waiter> dropped;
    const std::lock_guard lock(mutex);
    dropped.swap(waiters);
}

std::uint64_t NetLinkBudget::held() const
{
    const std::lock_guard lock(mutex);
    return heldBytes;
}

std::size_t NetLinkBudget::waiting() const
{
    const std::lock_guard lock(mutex);
    return waiters.size();
}

} // namespace Kelm
