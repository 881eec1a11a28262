#include "core/StdoutToStderr.h"

#include "model/ModelLoadWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace Kelm
{
namespace
{

// A model load leaves its loading thread behind, waiting for more work as the engine's pool keeps
// it; the next case's death test then starts in a process with that thread.
TEST(DeathTestsAfterAModelLoad, FirstALoadLeavesItsThreadWaiting)
{
    std::atomic<bool> ran = false;
    (void)ModelLoadWorkers::start([&ran](const ModelLoadWorkers::StopRequest&) { ran = true; });
    for (int wait = 0; wait < 4000 && ModelLoadWorkers::countUnfinished() != 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(ran);
    EXPECT_GT(testing::threadsOfThisProcess(), 1u);
}

// Forked from such a process, the dying child's exit waited forever for the thread it does not
// have; the alarm ends that wait with a signal, which fails the case.
TEST(DeathTestsAfterAModelLoad, ThenTheirDyingChildrenStillEnd)
{
    EXPECT_EXIT((alarm(10), std::exit(3)), ::testing::ExitedWithCode(3), "");
}

} // namespace
} // namespace Kelm
