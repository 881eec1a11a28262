/*
 * Holds the library's one run state and turns it into the percent a caller sees, so 100 shows only
 * after a run finished or stopped.
 */
#include "run/RunState.h"

namespace fenwave {

std::int32_t RunState::reportedPercent(std::int32_t stateSeen) const
{
    switch (stateSeen) {
    case kFinished:
    case kStopped:
        return 100;
    case kRunning: {
        const std::int32_t p = percent.load();
        return p < 1 ? 1 : (p > 99 ? 99 : p);
    }
    default:
        return 0;
    }
}

RunState& runState()
{
    static RunState state;
    return state;
}

} // namespace fenwave
