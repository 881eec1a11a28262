/*
 * Checks cdi_filter in two ways: against its recurrence on a step input, and at its degenerate
 * time limits. Each call logs through an in-memory listing that must stay empty.
 */
#include "post/CdiFilter.h"

#include "run/FenwaveTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace fenwave::post {
namespace {

TEST(CdiFilter, StepRisesTowardsItsLevelAndKeepsTheFirstValue)
{
    const double t = 1.0;
    const double tau = 2.0;
    std::vector<double> values(60, 10.0);
    values[0] = 0.0;
    fenwave::test::MemoryListing log;
    ASSERT_EQ(cdi_filter(t, tau, values, log.listing()), 0);

    EXPECT_EQ(values[0], 0.0);
    // With t 1 and tau 2 the denominator is 5, so the jump from 0 to 10 gives values[1] = 10 / 5 =
    // 2.
    const double first = t * (10.0 + 0.0) / (t + 2.0 * tau);
    EXPECT_DOUBLE_EQ(values[1], first);
    // (t - 2 tau) is -3, so values[2] = (20 + 3 * 2) / 5 = 5.2.
    EXPECT_DOUBLE_EQ(values[2], (t * (10.0 + 10.0) - (t - 2.0 * tau) * first) / (t + 2.0 * tau));
    for (std::size_t i = 2; i < values.size(); ++i) {
        EXPECT_GT(values[i], values[i - 1]) << i;
        EXPECT_LE(values[i], 10.0) << i;
    }
    // Each step shrinks the gap to 10 by the factor 3/5: the gap of 8 at values[1] becomes 8 *
    // 0.6^58, about 1e-12, at the last value.
    EXPECT_NEAR(values.back(), 10.0, 1e-9);
    EXPECT_EQ(log.text(), "");
}

TEST(CdiFilter, DegenerateTimesTakeTheirLimits)
{
    const std::vector<double> input{1.0, -3.0, 7.0, 2.0};
    fenwave::test::MemoryListing log;
    // A zero time constant with t 0.5 gives values[i] = input[i] + input[i-1] - values[i-1].
    // Starting from an equal first value, this gives back each input.
    for (const auto& [sampleTime, timeConstant] : {std::pair{0.0, 0.0}, std::pair{0.5, 0.0}}) {
        std::vector<double> values = input;
        ASSERT_EQ(cdi_filter(sampleTime, timeConstant, values, log.listing()), 0);
        EXPECT_EQ(values, input) << sampleTime << " " << timeConstant;
    }
    std::vector<double> held = input;
    // An infinite time constant holds the first value, 1.0, along the whole trace.
    ASSERT_EQ(cdi_filter(0.5, std::numeric_limits<double>::infinity(), held, log.listing()), 0);
    EXPECT_EQ(held, std::vector<double>(input.size(), input.front()));
    std::vector<double> empty;
    EXPECT_EQ(cdi_filter(1.0, 2.0, empty, log.listing()), 0);
}

} // namespace
} // namespace fenwave::post
