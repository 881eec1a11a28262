/*
 * Ends the process early while uninterruptible work is in flight, after reporting how many pieces
 * remain.
 */
#include "core/UnfinishedWork.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Kelm
{

void UnfinishedWork::exitAtOnceIfAnyInFlight(int status)
{
    const int running = inFlight();
    if (running == 0)
        return;
    fmt::print("WARNING: Exiting at once. Intentionally leaking {:d} running {:s} that cannot be interrupted for "
               "OS to cleanup...\n",
               running, running == 1 ? "piece of work" : "pieces of work");
    std::cout.flush();
    std::cerr.flush();
    // Flushes every C stream, because _Exit skips stream cleanup and the warning would be lost.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace Kelm
