#include "model/ModelLoadWorkers.h"

#include "core/StdoutToStderr.h"
#include "core/UnfinishedWork.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <unistd.h>

namespace Kelm
{
namespace
{

void waitUntilSet(const std::atomic<bool>& flag, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!flag && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A piece inside a call that cannot stop (here one that ignores its stop request) counts as unfinished
// work and does not hold up the process's exit: the exit used to wait for it, and the alarm ends a
// process that does.
TEST(ModelLoadWorkersDeathTest, TheExitLeavesAPieceThatCannotStopRunning)
{
    EXPECT_EXIT(
        {
            alarm(20);
            static std::atomic<bool> started = false;
            (void)ModelLoadWorkers::start([](const ModelLoadWorkers::StopRequest&) {
                started = true;
                for (;;)
                    std::this_thread::sleep_for(std::chrono::hours(1));
            });
            waitUntilSet(started, std::chrono::seconds(10));
            std::exit(UnfinishedWork::inFlight() == 1 ? 5 : 6);
        },
        ::testing::ExitedWithCode(5), "");
}

// A piece that returns while the exit destroys the process's objects keeps what its work holds (here
// a witness that says when it is let go): that may be a model whose textures ask the managers being
// destroyed. The exit handler, registered before the loading threads exist, runs after them.
TEST(ModelLoadWorkersDeathTest, APieceReturningDuringTheExitLetsGoOfNothing)
{
    static std::atomic<bool> returned = false;
    static std::atomic<bool> letGo = false;
    struct Witness
    {
        ~Witness() { letGo = true; }
    };
    EXPECT_EXIT(
        {
            testing::sendStdoutToStderr();
            alarm(20);
            std::atexit([] {
                waitUntilSet(returned, std::chrono::seconds(10));
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                std::fputs(letGo ? "the work was let go during the exit\n" : "the work was kept\n", stderr);
            });
            static std::atomic<bool> started = false;
            (void)ModelLoadWorkers::start(
                [witness = std::make_shared<Witness>()](const ModelLoadWorkers::StopRequest& stop) {
                    started = true;
                    while (!stop)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    returned = true;
                });
            waitUntilSet(started, std::chrono::seconds(10));
            std::exit(5);
        },
        ::testing::ExitedWithCode(5), "the work was kept\n");
}

} // namespace
} // namespace Kelm
