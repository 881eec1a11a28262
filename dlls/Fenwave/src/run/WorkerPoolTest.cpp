#include "run/WorkerPool.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fenwave {
namespace {

// Every part of every job runs exactly once, whatever the pool and job sizes,
// and one pool serves many jobs in a row.
TEST(WorkerPoolTest, EveryPartRunsOnce)
{
    for (const int threads : {1, 2, 3, 8}) {
        WorkerPool pool(threads);
        EXPECT_EQ(pool.size(), threads);
        for (const int parts : {0, 1, 2, 7, 100}) {
            for (int job = 0; job < 20; ++job) {
                std::vector<std::atomic<int>> runs(static_cast<std::size_t>(parts));
                pool.run(parts, [&](int part) { ++runs[static_cast<std::size_t>(part)]; });
                for (int part = 0; part < parts; ++part)
                    ASSERT_EQ(runs[static_cast<std::size_t>(part)].load(), 1)
                        << threads << " threads, " << parts << " parts, part " << part;
            }
        }
    }
}

// The helpers start on a thread of their own: a pool ended, or handed a job,
// before they are all under way still runs every part and joins every thread.
TEST(WorkerPoolTest, APoolUsedOrEndedWhileItsHelpersStartJoinsCleanly)
{
    std::atomic<int> partsRun{0};
    for (int pool = 0; pool < 50; ++pool) {
        WorkerPool workers(8);
        if (pool % 2 == 1)
            workers.run(3, [&](int) { ++partsRun; });
    }
    EXPECT_EQ(partsRun.load(), 25 * 3);
}

TEST(WorkerPoolTest, HelpersShareTheWork)
{
    WorkerPool pool(4);
    // Each part waits until all four are under way: one thread alone would never get there.
    std::atomic<int> started{0};
    pool.run(4, [&](int) {
        ++started;
        while (started.load() < 4)
            std::this_thread::yield();
    });
    EXPECT_EQ(started.load(), 4);
}

// Parts are taken in increasing order: later parts may wait for earlier ones,
// as a job whose first parts prepare what its later parts read does.
TEST(WorkerPoolTest, LaterPartsMayWaitForEarlierOnes)
{
    for (const int threads : {1, 2, 8}) {
        WorkerPool pool(threads);
        for (int job = 0; job < 50; ++job) {
            constexpr int kFirst = 5;
            std::atomic<int> firstLeft{kFirst};
            std::atomic<int> sawAllFirst{0};
            pool.run(kFirst + 40, [&](int part) {
                if (part < kFirst) {
                    --firstLeft;
                    return;
                }
                // A part taken before some earlier one would wait here for ever.
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                while (firstLeft.load() != 0 && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::yield();
                sawAllFirst += firstLeft.load() == 0 ? 1 : 0;
            });
            ASSERT_EQ(sawAllFirst.load(), 40) << threads << " threads, job " << job;
        }
    }
}

TEST(WorkerPoolTest, ThrownExceptionReachesTheCallerAndThePoolGoesOn)
{
    for (const int threads : {1, 4}) {
        WorkerPool pool(threads);
        std::atomic<int> finished{0};
        EXPECT_THROW(pool.run(16,
                              [&](int part) {
                                  if (part == 5)
                                      throw std::runtime_error("part 5");
                                  ++finished;
                              }),
                     std::runtime_error);
        EXPECT_EQ(finished.load(), threads == 1 ? 5 : 15);
        std::atomic<int> again{0};
        pool.run(16, [&](int) { ++again; });
        EXPECT_EQ(again.load(), 16);
    }
}

TEST(WorkerPoolTest, SlicesCoverTheRangeOnceInOrder)
{
    WorkerPool pool(3);
    const struct {
        int count;
        int perThread;
    } cases[] = {{0, 4}, {1, 4}, {5, 4}, {12, 4}, {1001, 4}, {7, 1}};
    for (const auto& c : cases) {
        std::vector<std::atomic<int>> covered(static_cast<std::size_t>(c.count));
        std::atomic<int> slices{0};
        runSlices(&pool, c.count, c.perThread, [&](int begin, int end) {
            EXPECT_LT(begin, end);
            ++slices;
            for (int i = begin; i < end; ++i)
                ++covered[static_cast<std::size_t>(i)];
        });
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(covered[static_cast<std::size_t>(i)].load(), 1) << c.count << " at " << i;
        EXPECT_EQ(slices.load(), std::min(c.count, 3 * c.perThread)) << c.count;
    }
}

// Each slice takes a (2 x threads)-th of what is left, rounded up, and never
// fewer than the smallest size: with 3 threads 20 items go 4 (20/6), 3 (16/6),
// 3 (13/6), 2 (10/6), 2 (8/6), then 1 each (6/6) or the smallest size.
TEST(WorkerPoolTest, ShrinkingSlicesTakeAShareOfWhatIsLeft)
{
    WorkerPool three(3);
    const struct {
        const WorkerPool* pool;
        int count;
        int smallest;
        std::vector<int> bounds;
    } cases[] = {
        {&three, 20, 2, {0, 4, 7, 10, 12, 14, 16, 18, 20}},
        {&three, 20, 0, {0, 4, 7, 10, 12, 14, 15, 16, 17, 18, 19, 20}},
        {&three, 20, 30, {0, 20}},
        {nullptr, 9, 1, {0, 5, 7, 8, 9}},   // one thread: halves of what is left
        {&three, 0, 2, {0}},
    };
    for (const auto& c : cases) {
        std::vector<int> bounds{99};
        shrinkingSlices(c.pool, c.count, c.smallest, bounds);
        EXPECT_EQ(bounds, c.bounds) << c.count << " items, smallest " << c.smallest;
    }
}

TEST(WorkerPoolTest, MachineCountFollowsTheThreadsAffinity)
{
    EXPECT_GE(machineThreadCount(), 1);
    EXPECT_LE(machineThreadCount(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    int pinned = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
        if (sched_setaffinity(0, sizeof one, &one) == 0)
            pinned = machineThreadCount();
        else
            pinned = -1;
    }).join();
    if (pinned == -1)
        GTEST_SKIP() << "this thread's affinity cannot be set here";
    EXPECT_EQ(pinned, 1);
}

} // namespace
} // namespace fenwave
