#pragma once

#include <cstdio>
#include <unistd.h>

namespace Kelm::testing
{

// Death tests match what the dying child writes to standard error; the engine prints its
// fatal messages to standard output, so send that there first.
inline void sendStdoutToStderr()
{
    std::fflush(stdout);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

// A "press a key" wait in a dying child then returns at once, as it does in CI.
inline void readStdinFromNowhere() { (void)std::freopen("/dev/null", "r", stdin); }

} // namespace Kelm::testing
