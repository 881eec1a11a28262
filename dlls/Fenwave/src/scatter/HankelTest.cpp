/*
 * Checks hankel0 against tabulated values, against the standard library's cyl_bessel_j and
 * cyl_neumann over a geometric sweep, and for symmetry and the meeting of its two branches at 3.
 */
#include "scatter/Hankel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fenwave {
namespace {

struct Tabulated {
    double x;
    double j0;
    double y0;
};

// Ten-figure values of J0 and Y0.
constexpr Tabulated kTable[] = {
    {0.1, 0.9975015621, -1.5342386514}, {0.5, 0.9384698072, -0.4445187335}, {1.0, 0.7651976866, 0.0882569642},
    {2.0, 0.2238907791, 0.5103756726},  {2.5, -0.0483837765, 0.4980703596}, {3.0, -0.2600519549, 0.3768500100},
    {4.0, -0.3971498099, -0.0169407393}, {5.0, -0.1775967713, -0.3085176252},
    {10.0, -0.2459357645, 0.0556711673}, {20.0, 0.1670246643, 0.0626405968},
};

TEST(HankelTest, MatchesTabulatedBesselFunctions)
{
    // Y0 is read back as minus the imaginary part.
    for (const Tabulated& t : kTable) {
        const Complex h = hankel0(t.x);
        EXPECT_NEAR(h.real(), t.j0, 1e-7) << "x = " << t.x;
        EXPECT_NEAR(-h.imag(), t.y0, 1e-7) << "x = " << t.x;
    }
}

TEST(HankelTest, FollowsTheBesselFunctionsOverTheWholeRange)
{
    // Steps of 7% run from 0.01 to just under 60, about 130 points, on both sides of the branch at
    // 3.
    for (double x = 0.01; x < 60.0; x *= 1.07) {
        const Complex h = hankel0(x);
        EXPECT_NEAR(h.real(), std::cyl_bessel_j(0.0, x), 1e-7) << "x = " << x;
        EXPECT_NEAR(-h.imag(), std::cyl_neumann(0.0, x), 1e-7) << "x = " << x;
    }
}

TEST(HankelTest, NegativeArgumentTakesTheAbsoluteValueAndBranchesMeetAtThree)
{
    EXPECT_EQ(hankel0(-2.2), hankel0(2.2));
    EXPECT_EQ(hankel0(-7.5), hankel0(7.5));
    const Complex below = hankel0(3.0);
    // The next double above 3 takes the 3/x branch; each branch may be off by 1e-7, so they may
    // differ by 2e-7.
    const Complex above = hankel0(std::nextafter(3.0, 4.0));
    EXPECT_NEAR(std::abs(below - above), 0.0, 2e-7);
}

} // namespace
} // namespace fenwave
