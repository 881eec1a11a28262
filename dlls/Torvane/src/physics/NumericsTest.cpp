/*
 * Checks quadrature in two ways: it records every abscissa an integrand is evaluated at, and it
 * integrates monomials with known exact integrals. The Hankel approximation is compared with
 * tabulated J0 and Y0, and the small helpers are probed at their boundary cases. The integrand
 * reaches its Recorder through the const void* context that gaussLegendre hands back unchanged.
 */
#include "physics/Numerics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace torvane {
namespace {

// abscissas collects each evaluation point in call order, and degree chooses the monomial.
struct Recorder {
    std::vector<double> abscissas;
    int degree = 0;
};

// x^degree, recording every abscissa at which it is evaluated.
Complex monomial(double x, const void* context)
{
    // The context parameter is const, but every caller passes a non-const local Recorder, so
    // casting const away to record into it is well defined.
    auto* recorder = static_cast<Recorder*>(const_cast<void*>(context));
    recorder->abscissas.push_back(x);
    // The imaginary part mirrors the real part with opposite sign, so the complex path is checked
    // too.
    return {std::pow(x, recorder->degree), -std::pow(x, recorder->degree)};
}

// The count is 1 for the midpoint rule, otherwise twice the stored positive nodes, which is the
// rule size.
int evaluationsFor(int order)
{
    Recorder recorder;
    gaussLegendre(monomial, &recorder, 0.0, 1.0, order);
    return int(recorder.abscissas.size());
}

TEST(GaussLegendreTest, OrderPicksTheSmallestRuleThatIsLargeEnough)
{
    // Pairs are (requested order, points evaluated): 3 needs 4 points, 257 needs 512, and anything
    // above 512 is capped at 512.
    const std::vector<std::pair<int, int>> cases = {{1, 1},  {0, 2},   {-3, 2},  {2, 2},   {3, 4},    {5, 8},
                                                    {9, 10}, {13, 16}, {32, 32}, {257, 512}, {300, 512}, {5000, 512}};
    for (const auto& [order, points] : cases)
        EXPECT_EQ(evaluationsFor(order), points) << "order " << order;
}

TEST(GaussLegendreTest, MidpointRuleEvaluatesOnceAtTheMidpoint)
{
    Recorder recorder;
    recorder.degree = 2;
    const Complex result = gaussLegendre(monomial, &recorder, 1.0, 3.0, 1);
    ASSERT_EQ(recorder.abscissas.size(), 1u);
    EXPECT_EQ(recorder.abscissas[0], 2.0);
    // The midpoint of [1, 3] is 2, so the result is width 2 × 2² = 8.
    EXPECT_EQ(result, Complex((3.0 - 1.0) * 4.0, -(3.0 - 1.0) * 4.0));
}

TEST(GaussLegendreTest, EveryRuleIsExactOnPolynomialsOfDegreeTwoNMinusOne)
{
    for (const int n : {2, 4, 8, 10, 12, 16, 24, 32, 64, 128, 256, 512}) {
        // The highest degree is capped where powers of 2 would swamp the check.
        for (const int degree : {0, std::min(2 * n - 1, 41), std::min(2 * n - 2, 40)}) {
            Recorder recorder;
            recorder.degree = degree;
            const Complex result = gaussLegendre(monomial, &recorder, -1.0, 2.0, n);
            // Exact integral of x^d over [-1, 2] is (2^(d+1) - (-1)^(d+1)) / (d+1). For example, d
            // = 3 gives (16 - 1) / 4 = 3.75.
            const double exact = (std::pow(2.0, degree + 1) - std::pow(-1.0, degree + 1)) / (degree + 1);
            // The tolerance is absolute for results up to 1 and relative above that.
            EXPECT_NEAR(result.real(), exact, 1e-12 * std::max(1.0, std::fabs(exact))) << n << " points, degree " << degree;
            EXPECT_NEAR(result.imag(), -exact, 1e-12 * std::max(1.0, std::fabs(exact)));
        }
    }
}

TEST(GaussLegendreTest, TwoPointRuleIsNotExactBeyondDegreeThree)
{
    Recorder recorder;
    recorder.degree = 4;
    // Nodes ±1/sqrt(3) with unit weights give 2 × (1/3)² = 2/9 for x⁴, against the exact 2/5.
    const Complex result = gaussLegendre(monomial, &recorder, -1.0, 1.0, 2);
    // Nodes +-1/sqrt(3): 2 * (1/3)^2 instead of 2/5.
    EXPECT_NEAR(result.real(), 2.0 / 9.0, 1e-15);
}

TEST(GaussLegendreTest, NodesComeInPairsLargestFirstBelowBeforeAbove)
{
    Recorder recorder;
    // On [0, 2] the centre and half-width are both 1, so the abscissas are 1 ∓ each of the two
    // positive 4-point nodes.
    gaussLegendre(monomial, &recorder, 0.0, 2.0, 4);
    ASSERT_EQ(recorder.abscissas.size(), 4u);
    const double outer = 0.8611363115940526;
    const double inner = 0.3399810435848563;
    EXPECT_NEAR(recorder.abscissas[0], 1.0 - outer, 1e-15);
    EXPECT_NEAR(recorder.abscissas[1], 1.0 + outer, 1e-15);
    EXPECT_NEAR(recorder.abscissas[2], 1.0 - inner, 1e-15);
    EXPECT_NEAR(recorder.abscissas[3], 1.0 + inner, 1e-15);
}

TEST(Hankel02Test, MatchesTabulatedJ0AndY0)
{
    struct Row {
        double x, j0, y0;
    };
    // Published tables of J0 and Y0 to ten digits.
    const std::vector<Row> table = {
        {0.5, 0.9384698072, -0.4445187335}, {1.0, 0.7651976866, 0.0882569642},
        {2.0, 0.2238907791, 0.5103756726},  {3.0, -0.2600519549, 0.3768500100},
        {5.0, -0.1775967713, -0.3085176252}, {10.0, -0.2459357645, 0.0556711673},
        {50.0, 0.0558123277, -0.0980649954},
    };
    for (const Row& row : table) {
        // The imaginary check flips sign because hankel02 returns J0 - jY0, and 1e-7 is the
        // accepted accuracy of the approximation.
        const Complex h = hankel02(row.x);
        EXPECT_NEAR(h.real(), row.j0, 1e-7) << row.x;
        EXPECT_NEAR(h.imag(), -row.y0, 1e-7) << row.x;
    }
}

TEST(Hankel02Test, SeriesAndAsymptoticFormMeetAtThree)
{
    // 3.0 still takes the series branch; 3.000001 takes the asymptotic one.
    const Complex series = hankel02(3.0);
    const Complex asymptotic = hankel02(3.000001);
    EXPECT_NEAR(series.real(), asymptotic.real(), 1e-6);
    EXPECT_NEAR(series.imag(), asymptotic.imag(), 1e-6);
}

TEST(Hankel02Test, IsEvenInItsArgument)
{
    for (const double x : {0.25, 2.9, 3.0, 7.5})
        EXPECT_EQ(hankel02(-x), hankel02(x)) << x;
}

TEST(SincTest, SmallArgumentsUseTheSeries)
{
    EXPECT_EQ(sinc(0.0), 1.0);
    EXPECT_EQ(sinc(-5e-5), 1.0 - 5e-5 * 5e-5 / 6.0);
    // 1e-4 is not below the threshold, so the direct quotient is used.
    EXPECT_EQ(sinc(1e-4), std::sin(1e-4) / 1e-4);
    EXPECT_EQ(sinc(kPi / 2.0), 1.0 / (kPi / 2.0));
}

TEST(NearestIntegerTest, HalvesAndNearHalvesRoundUp)
{
    EXPECT_EQ(nearestInteger(2.5), 3.0);
    // -2.5 + 0.500000001 = -1.999999999, whose floor is -2.
    EXPECT_EQ(nearestInteger(-2.5), -2.0);
    EXPECT_EQ(nearestInteger(2.4999999995), 3.0);
    EXPECT_EQ(nearestInteger(2.499999998), 2.0);
    EXPECT_EQ(nearestInteger(-0.7), -1.0);
}

TEST(UtdDistanceTest, HalfPlaneValuesAtZeroAndOneEightyDegrees)
{
    // With β = 0 and n = 2, (0 ± π)/(4π) = ±0.25 rounds to 0, so both distances are 2cos²(0) = 2.
    EXPECT_NEAR(utdDistancePlus(0.0, 2.0), 2.0, 1e-15);
    EXPECT_NEAR(utdDistanceMinus(0.0, 2.0), 2.0, 1e-15);
    // (pi + pi) / (4 pi) = 0.5 rounds up to N+ = 1; both distances vanish.
    EXPECT_NEAR(utdDistancePlus(180.0, 2.0), 0.0, 1e-15);
    EXPECT_NEAR(utdDistanceMinus(180.0, 2.0), 0.0, 1e-15);
    // 90 degrees: N+ = N- = 0, 2 cos^2(45 deg) = 1.
    EXPECT_NEAR(utdDistancePlus(90.0, 2.0), 1.0, 1e-15);
    EXPECT_NEAR(utdDistanceMinus(90.0, 2.0), 1.0, 1e-15);
}

TEST(UnitVectorTest, NormalisesAndFallsBackForTheZeroVector)
{
    const Vec3 u = unitVector({3.0, 0.0, -4.0});
    // (3, 0, -4) has length 5, giving components 0.6, 0 and -0.8.
    EXPECT_DOUBLE_EQ(u.x, 0.6);
    EXPECT_DOUBLE_EQ(u.z, -0.8);
    const Vec3 fallback = unitVector({0.0, 0.0, 0.0});
    // Exact equality works because the test computes the same expression the fallback returns.
    EXPECT_EQ(fallback.x, 1.0 / std::sqrt(3.0));
    EXPECT_EQ(fallback.y, 1.0 / std::sqrt(3.0));
    EXPECT_EQ(fallback.z, 1.0 / std::sqrt(3.0));
}

}  // namespace
}  // namespace torvane
