#include "scatter/LaneMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace fenwave {
namespace {

constexpr double kUlp = std::numeric_limits<double>::epsilon();

struct TrigRange {
    const char* name;
    double low;
    double high;
};

// Against the C library over the arguments a plate meets, up to the end of
// the reduction by pi/2 and past it: within an ulp or two of the result
// (an absolute 2^-52 where the result passes through zero).
class SinCosRangeTest : public ::testing::TestWithParam<TrigRange> {};

TEST_P(SinCosRangeTest, AgreeWithTheCLibrary)
{
    const TrigRange range = GetParam();
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> draw(range.low, range.high);
    for (int i = 0; i < 20000; ++i) {
        const Lanes x = {draw(random), -draw(random), draw(random), -draw(random)};
        Lanes s;
        Lanes c;
        sinCosOf(x, s, c);
        for (int lane = 0; lane < kLaneCount; ++lane) {
            const double sine = std::sin(x[lane]);
            const double cosine = std::cos(x[lane]);
            ASSERT_NEAR(s[lane], sine, 2 * kUlp * std::max(std::abs(sine), 0.5)) << x[lane];
            ASSERT_NEAR(c[lane], cosine, 2 * kUlp * std::max(std::abs(cosine), 0.5)) << x[lane];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, SinCosRangeTest,
                         ::testing::Values(TrigRange{"tiny", 0.0, 1e-6}, TrigRange{"first quadrants", 0.0, 4.0},
                                           TrigRange{"facet factors", 4.0, 300.0},
                                           TrigRange{"path phases", 300.0, 2e5},
                                           TrigRange{"end of the reduction", 9.9e5, 1e6},
                                           TrigRange{"C library", 1e6, 1e12}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ')
                                     ch = '_';
                             return name;
                         });

// Exact values and the points where the quadrant changes: the multiples of
// pi/2 nearest to a double, where sin or cos is tiny and only a reduction
// carried far enough gives its leading digits.
TEST(SinCosTest, ExactValuesAndQuadrantEdges)
{
    Lanes s;
    Lanes c;
    sinCosOf(Lanes{0.0, -0.0, std::numeric_limits<double>::denorm_min(), 1e-300}, s, c);
    EXPECT_EQ(s[0], 0.0);
    EXPECT_TRUE(std::signbit(s[1]));
    EXPECT_EQ(s[2], std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(s[3], 1e-300);
    for (int lane = 0; lane < kLaneCount; ++lane)
        EXPECT_EQ(c[lane], 1.0);

    const double halfPi = 1.5707963267948966;
    for (const double n : {1.0, 2.0, 3.0, 4.0, 7.0, 1001.0, 636619.0}) {
        const Lanes x = {n * halfPi, std::nextafter(n * halfPi, 0.0), std::nextafter(n * halfPi, 1e9), -n * halfPi};
        sinCosOf(x, s, c);
        for (int lane = 0; lane < kLaneCount; ++lane) {
            EXPECT_NEAR(s[lane], std::sin(x[lane]), 2 * kUlp * std::max(std::abs(std::sin(x[lane])), 1e-20))
                << n << " lane " << lane;
            EXPECT_NEAR(c[lane], std::cos(x[lane]), 2 * kUlp * std::max(std::abs(std::cos(x[lane])), 1e-20))
                << n << " lane " << lane;
        }
    }
}

TEST(SinCosTest, NotANumberAndInfinityGiveNotANumber)
{
    Lanes s;
    Lanes c;
    const double inf = std::numeric_limits<double>::infinity();
    sinCosOf(Lanes{std::nan(""), inf, -inf, 1.0}, s, c);
    for (int lane = 0; lane < 3; ++lane) {
        EXPECT_TRUE(std::isnan(s[lane])) << lane;
        EXPECT_TRUE(std::isnan(c[lane])) << lane;
    }
    EXPECT_NEAR(s[3], 0.8414709848078965, kUlp);
}

// A lane's result is the same in any lane and beside any neighbours, those
// that go to the C library included: a point's sums then do not depend on
// how the points are grouped.
TEST(SinCosTest, EachLaneStandsAlone)
{
    const std::vector<double> arguments = {0.3, -2.5, 40000.25, 3e6, -7.0, 1e-9, 123456.789, 2.0};
    for (std::size_t a = 0; a < arguments.size(); ++a) {
        Lanes alone = {arguments[a], arguments[a], arguments[a], arguments[a]};
        Lanes sAlone;
        Lanes cAlone;
        sinCosOf(alone, sAlone, cAlone);
        for (int lane = 0; lane < kLaneCount; ++lane) {
            Lanes mixed;
            for (int i = 0; i < kLaneCount; ++i)
                mixed[i] = arguments[(a + 1 + static_cast<std::size_t>(i)) % arguments.size()];
            mixed[lane] = arguments[a];
            Lanes s;
            Lanes c;
            sinCosOf(mixed, s, c);
            EXPECT_EQ(s[lane], sAlone[0]) << arguments[a] << " lane " << lane;
            EXPECT_EQ(c[lane], cAlone[0]) << arguments[a] << " lane " << lane;
            EXPECT_EQ(sinOf(mixed)[lane], sAlone[0]);
        }
    }
}

TEST(LaneMathTest, SincRuleMatchesTheScalarOne)
{
    const Lanes x = {0.0, 0.99e-4, -1.01e-4, 2.5};
    Lanes s;
    Lanes c;
    sinCosOf(x, s, c);
    const Lanes got = sincOf(x, s);
    EXPECT_EQ(got[0], 1.0);
    EXPECT_EQ(got[1], 1.0 - 0.99e-4 * 0.99e-4 / 6.0);
    EXPECT_NEAR(got[2], std::sin(-1.01e-4) / -1.01e-4, kUlp);
    EXPECT_NEAR(got[3], 0.59847214410395655 / 2.5, kUlp);
}

// 3-4-5 triangles at every scale, the extreme ones by way of hypot.
TEST(LaneMathTest, MagnitudeAtEveryScale)
{
    const Lanes re = {3.0, 3e200, -3e-200, 0.0};
    const Lanes im = {-4.0, 4e200, 4e-200, 0.0};
    const Lanes m = magnitudeOf(re, im);
    EXPECT_EQ(m[0], 5.0);
    EXPECT_NEAR(m[1], 5e200, 5e200 * kUlp);
    EXPECT_NEAR(m[2], 5e-200, 5e-200 * kUlp);
    EXPECT_EQ(m[3], 0.0);
    for (int lane = 0; lane < kLaneCount; ++lane)
        EXPECT_EQ(m[lane], magnitudeOf(re[lane], im[lane])) << lane;
}

} // namespace
} // namespace fenwave
