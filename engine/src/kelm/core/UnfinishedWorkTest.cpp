#include "core/UnfinishedWork.h"

#include "core/StdoutToStderr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

namespace Kelm
{
namespace
{

void sayWhenTheExitHandlersRun()
{
    std::atexit([] { std::fputs("the exit handlers ran\n", stderr); });
}

// A thread inside work that never ends; returns once the work counts as in flight.
void leaveWorkRunningForever()
{
    std::thread([] {
        const UnfinishedWork::Guard uninterruptible;
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(1));
    }).detach();
    while (UnfinishedWork::inFlight() == 0)
        std::this_thread::yield();
}

// The end does not wait for the thread (the alarm ends a process that would), runs no exit handler,
// keeps the status, and its line reaches the output although the process skips the stream cleanup.
TEST(UnfinishedWorkDeathTest, WorkInFlightEndsTheProcessAtOnceWithTheStatus)
{
    EXPECT_EXIT(
        {
            testing::sendStdoutToStderr();
            alarm(20);
            sayWhenTheExitHandlersRun();
            leaveWorkRunningForever();
            UnfinishedWork::exitAtOnceIfAnyInFlight(3);
            std::exit(4);
        },
        ::testing::ExitedWithCode(3),
        "WARNING: Exiting at once\\. Intentionally leaking 1 running piece of work that cannot be interrupted "
        "for OS to cleanup\\.\\.\\.\n$");
}

TEST(UnfinishedWorkDeathTest, WithoutWorkInFlightTheProgramEndsAsItWould)
{
    EXPECT_EXIT(
        {
            testing::sendStdoutToStderr();
            sayWhenTheExitHandlersRun();
            {
                const UnfinishedWork::Guard ended;
            }
            UnfinishedWork::exitAtOnceIfAnyInFlight(3);
            std::exit(4);
        },
        ::testing::ExitedWithCode(4), "the exit handlers ran\n$");
}

} // namespace
} // namespace Kelm
