#include "net/NetLinkBudget.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using ::testing::ElementsAre;

// Connections whose frames grow as a session's read buffer does: from nothing, doubling, up to the
// frame; a frame whose buffer is whole is handed on and its bytes given back.
struct GrowingFrame
{
    std::uint64_t frameBytes;
    std::uint64_t held = 0;
    bool waiting = false;
    bool done = false;
};

// Every frame takes its next step in turn, as the network thread serves connections, until all are
// done or none of them could take a step.
struct LockstepRun
{
    bool allDone = false;
    std::uint64_t mostHeld = 0;
};

LockstepRun growInLockstep(NetLinkBudget& budget, std::vector<GrowingFrame>& frames, std::uint64_t firstStep)
{
    LockstepRun run;
    for (int round = 0; round < 100; ++round)
    {
        bool anyStep = false;
        for (GrowingFrame& f : frames)
        {
            if (f.done || f.waiting)
                continue;
            if (f.held == f.frameBytes)
            {
                f.done = true;
                anyStep = true;
                budget.give(f.held);
                continue;
            }
            const std::uint64_t next = std::min(f.frameBytes, std::max(firstStep, 2 * f.held));
            const std::uint64_t more = next - f.held;
            const auto grow = [&f, next] {
                f.held = next;
                f.waiting = false;
            };
            anyStep = true;
            if (budget.takeOrWait(more, f.frameBytes - f.held, grow))
                grow();
            else
                f.waiting = true;
            run.mostHeld = std::max(run.mostHeld, budget.held());
        }
        run.allDone = std::all_of(frames.begin(), frames.end(), [](const GrowingFrame& f) { return f.done; });
        if (run.allDone || !anyStep)
            return run;
    }
    return run;
}

// Frames of 600 against a limit of 1000, each taking whatever fits as they grow side by side, would
// end up holding it all between them, each waiting for bytes only the others hold, for ever. Each
// finishes instead, and what they hold never passes the limit.
TEST(NetLinkBudget, FramesGrowingSideBySideAllFinishWithinTheLimit)
{
    for (const std::size_t count : {2u, 3u, 5u, 8u})
    {
        NetLinkBudget budget(1000);
        std::vector<GrowingFrame> frames(count, GrowingFrame{600});
        const LockstepRun run = growInLockstep(budget, frames, 100);
        EXPECT_TRUE(run.allDone) << count << " frames";
        EXPECT_LE(run.mostHeld, 1000u) << count << " frames";
        EXPECT_EQ(budget.held(), 0u) << count << " frames";
        EXPECT_EQ(budget.waiting(), 0u) << count << " frames";
    }
}

// Bytes given back go to the waiting frames, oldest first, each whose whole rest then fits; one that
// cannot finish yet does not hold up a later one that can.
TEST(NetLinkBudget, BytesGivenBackGoToTheWaitingWhoseRestFitsOldestFirst)
{
    NetLinkBudget budget(1000);
    std::vector<std::string> granted;
    ASSERT_TRUE(budget.takeOrWait(900, 900, [] {}));
    EXPECT_FALSE(budget.takeOrWait(50, 500, [&] { granted.push_back("needs 500"); }));
    EXPECT_FALSE(budget.takeOrWait(50, 200, [&] { granted.push_back("first needing 200"); }));
    EXPECT_FALSE(budget.takeOrWait(50, 200, [&] { granted.push_back("second needing 200"); }));
    EXPECT_EQ(budget.held(), 900u);

    budget.give(200);
    EXPECT_THAT(granted, ElementsAre("first needing 200", "second needing 200"));
    EXPECT_EQ(budget.held(), 800u);
    EXPECT_EQ(budget.waiting(), 1u);

    // With a waiter that cannot finish, a new frame whose rest fits is not kept waiting either.
    EXPECT_TRUE(budget.takeOrWait(100, 200, [] {}));
    budget.give(800);
    EXPECT_THAT(granted, ElementsAre("first needing 200", "second needing 200", "needs 500"));
    EXPECT_EQ(budget.held(), 150u);
}

} // namespace
} // namespace Kelm
