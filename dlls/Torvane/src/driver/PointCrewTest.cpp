/*
 * Checks that PointCrew hands every point over once and in order for several crew sizes, and that
 * a refused point stops delivery. It also checks that a slow point holds others back only as far
 * as the window, that an exception thrown by deliver reaches the caller, and that
 * machineThreadCount follows the thread's affinity mask.
 */
#include "driver/PointCrew.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace torvane {
namespace {

// Every point is computed once and handed over once, in order, by whichever
// thread computed it, for every crew size.
TEST(PointCrew, HandsEveryPointOverOnceInOrder)
{
    for (const int threads : {1, 2, 3, 8}) {
        for (const int points : {0, 1, 5, 100}) {
            PointCrew crew(points, threads);
            // The thread count is clamped to the point count and is at least 1: 8 threads over 5
            // points gives 5, and 0 points gives 1.
            EXPECT_EQ(crew.threads(), std::max(1, std::min(threads, points)));
            std::vector<std::atomic<int>> computed(static_cast<std::size_t>(points));
            std::vector<int> order;
            std::atomic<int> handedOver{0};
            const int delivered = crew.run(
                [&](int thread, int point) {
                    EXPECT_GE(thread, 0);
                    EXPECT_LT(thread, crew.threads());
                    // Its caller may keep point m's work where point m + window() keeps it.
                    EXPECT_LT(point, handedOver.load() + crew.window());
                    ++computed[static_cast<std::size_t>(point)];
                },
                [&](int point) {
                    // Delivery must find its point computed exactly once.
                    EXPECT_EQ(computed[static_cast<std::size_t>(point)].load(), 1);
                    order.push_back(point);
                    // Records how far delivery has got, which the compute callback checks against
                    // the window.
                    handedOver = point + 1;
                    return true;
                });
            EXPECT_EQ(delivered, points);
            ASSERT_EQ(order.size(), static_cast<std::size_t>(points));
            for (int i = 0; i < points; ++i)
                EXPECT_EQ(order[static_cast<std::size_t>(i)], i) << threads << " threads";
        }
    }
}

TEST(PointCrew, RefusedPointEndsTheHandOver)
{
    PointCrew crew(200, 4);
    std::vector<int> order;
    std::atomic<int> computed{0};
    const int delivered = crew.run([&](int, int) { ++computed; },
                                   [&](int point) {
                                       order.push_back(point);
                                       // Refusing point 37 means points 0 to 36 are accepted, so
                                       // delivered is 37, while deliver is called 38 times.
                                       return point != 37;
                                   });
    EXPECT_EQ(delivered, 37);
    EXPECT_EQ(order.back(), 37);
    EXPECT_EQ(order.size(), 38u);
    // Points beyond the refused one are taken only as far as the crew runs ahead.
    EXPECT_LE(computed.load(), 38 + 4 * 4);
}

TEST(PointCrew, SlowPointHoldsTheOthersBackOnlySoFar)
{
    PointCrew crew(1000, 4);
    std::atomic<bool> firstDone{false};
    std::atomic<int> startedWhileFirstRuns{0};
    crew.run(
        [&](int, int point) {
            if (point == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                firstDone = true;
            } else if (!firstDone.load()) {
                ++startedWhileFirstRuns;
            }
        },
        [](int) { return true; });
    // While point 0 sleeps nothing is delivered, so only points 1 to 15 can start; that is within
    // the 16-point window of 4 threads.
    EXPECT_LT(startedWhileFirstRuns.load(), 4 * 4);
}

TEST(PointCrew, WhatDeliveryThrowsReachesTheCallerOnceTheCrewHasStopped)
{
    PointCrew crew(50, 3);
    // The exception from point 10 comes out of run only after the helper threads have joined.
    EXPECT_THROW(crew.run([](int, int) {},
                          [](int point) {
                              if (point == 10)
                                  throw std::runtime_error("listing full");
                              return true;
                          }),
                 std::runtime_error);
}

TEST(PointCrew, MachineCountFollowsTheThreadsAffinity)
{
    EXPECT_GE(machineThreadCount(), 1);
    int pinned = 0;
    std::thread([&] {
        cpu_set_t one;
        CPU_ZERO(&one);
        // Pins a fresh thread to the CPU it runs on, so the count read there should be 1.
        CPU_SET(sched_getcpu() >= 0 ? sched_getcpu() : 0, &one);
        pinned = sched_setaffinity(0, sizeof one, &one) == 0 ? machineThreadCount() : -1;
    }).join();
    if (pinned == -1)
        GTEST_SKIP() << "this thread's affinity cannot be set here";
    EXPECT_EQ(pinned, 1);
}

}  // namespace
}  // namespace torvane
