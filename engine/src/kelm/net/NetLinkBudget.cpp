#include "net/NetLinkBudget.h"

namespace Kelm
{

bool NetLinkBudget::take(std::uint64_t bytes)
{
    std::uint64_t held = heldBytes.load();
    do
    {
        if (bytes > limitBytes - held)
            return false;
    } while (!heldBytes.compare_exchange_weak(held, held + bytes));
    return true;
}

void NetLinkBudget::give(std::uint64_t bytes) { heldBytes.fetch_sub(bytes); }

} // namespace Kelm
