/*
 * Tests the rim diffraction functions. rimPolynomial is checked against the squared condition at
 * random geometries. rimPointFinder is checked for on-axis and off-axis sources and for a zero
 * radius. rimGeometry is compared with closed forms for an on-axis source and must flag a source
 * on the rim. transitionFunction is checked on both sides of its branch boundaries.
 * wedgeDiffraction is compared with its far-field limit and checked for reciprocity and for
 * averaging at a shadow boundary.
 */
#include "physics/RimDiffraction.h"

#include "physics/PolynomialRoots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace torvane {
namespace {

// Horner's rule; c[0] multiplies the highest power, matching RimPolynomial.
Complex evaluate(const RimPolynomial& c, Complex z)
{
    Complex sum = 0.0;
    for (const Complex& coefficient : c)
        sum = sum * z + coefficient;
    return sum;
}

TEST(RimPolynomialTest, IsTheSquaredKellerConditionTimesMinusEightJZCubed)
{
    // A fixed seed makes the fifty trials the same on every run.
    std::mt19937 random(20261213);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (int trial = 0; trial < 50; ++trial) {
        // The centre height lies in 2..4, the source sits 0.5..2.5 above the rim plane, and the
        // radius lies in 7..9, so the source is always inside the rim.
        const Vec3 centre{0.0, 0.0, 3.0 + uniform(random)};
        const Vec3 source{uniform(random), uniform(random), centre.z + 1.5 + uniform(random)};
        const Vec3 p{1000.0 * uniform(random), 1000.0 * uniform(random), 300.0 * uniform(random)};
        const double a = 8.0 + uniform(random);
        const RimPolynomial c = rimPolynomial(centre, source, p, a);
        const Vec3 s = unitVector(p);
        const double r2 = a * a + source.x * source.x + source.y * source.y +
                          (source.z - centre.z) * (source.z - centre.z);
        for (int k = 0; k < 5; ++k) {
            // phi is drawn from (-pi, pi).
            const double phi = kPi * uniform(random);
            // lhs is the squared tangential part of the vector from the source to the rim point;
            // rhs is (s . tangent)^2 times the squared distance from the source to the rim point.
            const double lhs = std::pow(source.x * std::sin(phi) - source.y * std::cos(phi), 2);
            const double rhs = std::pow(s.y * std::cos(phi) - s.x * std::sin(phi), 2) *
                               (r2 - 2.0 * a * (source.x * std::cos(phi) + source.y * std::sin(phi)));
            const Complex z = std::polar(1.0, phi);
            // The polynomial is this difference multiplied by -8j z^3, which clears the negative
            // powers of z.
            const Complex expected = Complex(0.0, -8.0) * z * z * z * (lhs - rhs);
            const Complex value = evaluate(c, z);
            // The tolerance grows with |expected| so that large values are compared relatively.
            EXPECT_NEAR(value.real(), expected.real(), 1e-9 * (1.0 + std::abs(expected))) << trial;
            EXPECT_NEAR(value.imag(), expected.imag(), 1e-9 * (1.0 + std::abs(expected))) << trial;
        }
    }
}

TEST(RimPointFinderTest, OnAxisSourceGivesTwoRimPointsInThePlaneOfTheObserver)
{
    const Vec3 centre{0.0, 0.0, 3.6576};
    // The source sits straight above the centre, so its x and y are zero.
    const Vec3 source{0.0, 0.0, 3.6576 + 1.2192};
    // Azimuth 0 puts one rim point at -180 or 180 within rounding: it is
    // reported as 180.
    for (const double azimuth : {0.0, 30.0, 100.0, -150.0}) {
        const Vec3 p{5000.0 * std::cos(azimuth * kRadiansPerDegree), 5000.0 * std::sin(azimuth * kRadiansPerDegree), 600.0};
        const RimPolynomial c = rimPolynomial(centre, source, p, 7.9248);
        // With x = y = 0 every d term vanishes, so all even-indexed coefficients are zero. c0 and
        // c6 are then trimmed, leaving degree four.
        for (const std::size_t even : {0u, 2u, 4u, 6u})
            EXPECT_EQ(c[even], Complex(0.0, 0.0)) << even;
        // Two double roots: one rim point each.
        EXPECT_EQ(polynomialRoots(c).size(), 4u);
        const std::vector<double> rim = rimPointFinder(centre, source, p, 7.9248);
        ASSERT_EQ(rim.size(), 2u) << azimuth;
        // The second rim point lies on the far side of the rim, 180 degrees away.
        const double opposite = azimuth > 0.0 ? azimuth - 180.0 : azimuth + 180.0;
        // rimPointFinder does not fix the order of its results, so the test first identifies which
        // entry is near the observer's azimuth.
        const bool firstIsToward = std::fabs(rim[0] - azimuth) < 1e-3;
        EXPECT_NEAR(rim[firstIsToward ? 0 : 1], azimuth, 1e-3);
        EXPECT_NEAR(rim[firstIsToward ? 1 : 0], opposite, 1e-3);
    }
}

TEST(RimPointFinderTest, OffAxisSourceGivesRimPointsThatSatisfyKeller)
{
    const Vec3 centre{0.0, 0.0, 3.6576};
    const Vec3 source{0.1172, -0.1172, 4.8768};
    const Vec3 p{3000.0, 4000.0, 200.0};
    const std::vector<double> rim = rimPointFinder(centre, source, p, 7.9248);
    ASSERT_GE(rim.size(), 2u);
    const Vec3 s = unitVector(p);
    for (const double phi : rim) {
        const Vec3 q{7.9248 * std::cos(phi * kRadiansPerDegree), 7.9248 * std::sin(phi * kRadiansPerDegree), centre.z};
        const Vec3 tangent{-std::sin(phi * kRadiansPerDegree), std::cos(phi * kRadiansPerDegree), 0.0};
        // The unsquared condition, written as equal cosines with the tangent.
        EXPECT_NEAR(dot(unitVector(q - source), tangent), dot(s, tangent), 1e-6) << phi;
    }
}

TEST(RimPointFinderTest, CounterpoiseWithoutExtentHasNoRimPoints)
{
    EXPECT_TRUE(rimPointFinder({0, 0, 3}, {0, 0, 4}, {100, 100, 10}, 0.0).empty());
}

TEST(RimGeometryTest, OnAxisSourceAndObserverInTheRimPointsPlane)
{
    const double a = 8.0;
    const double h = 1.5;
    const double cz = 3.0;
    const double elevation = 20.0 * kRadiansPerDegree;
    const double range = 10000.0;
    const Vec3 p{range * std::cos(elevation), 0.0, range * std::sin(elevation)};
    // The observer lies in the xz plane, so the phi = 0 rim point at (8, 0, cz) lies in its plane.
    const RimGeometry g = rimGeometry({0, 0, cz}, {0, 0, cz + h}, a, 0.0, p);
    // The slant distance from the source to the rim point.
    const double sPrime = std::hypot(a, h);
    ASSERT_FALSE(g.degenerate);
    EXPECT_NEAR(g.sourceDistance, sPrime, 1e-12);
    EXPECT_NEAR(g.beta0, 90.0, 1e-12);
    EXPECT_NEAR(g.length, sPrime, 1e-12);
    EXPECT_NEAR(g.phiSource, std::atan2(h, a) / kRadiansPerDegree, 1e-9);
    // The across part is pHat itself and inward is -x, so the angle is 180 - 20.
    EXPECT_NEAR(g.phi, 180.0 - 20.0, 1e-9);
    EXPECT_NEAR(g.phiImage, 180.0 + 20.0, 1e-9);
    EXPECT_NEAR(g.thetaIncidence, std::acos(-h / sPrime) / kRadiansPerDegree, 1e-9);
    EXPECT_NEAR(g.polarisation, 1.0, 1e-12);
    EXPECT_NEAR(1.0 / g.caustic, 1.0 / sPrime - (a / sPrime - std::cos(elevation)) / a, 1e-12);
    EXPECT_NEAR(1.0 / g.causticImage, 1.0 / sPrime - (a / sPrime - std::cos(elevation)) / a, 1e-12);
    EXPECT_NEAR(g.distance, range - std::sin(elevation) * cz - a * std::cos(elevation), 1e-8);
    EXPECT_NEAR(g.imageDistance, g.distance + 2.0 * cz * std::sin(elevation), 1e-8);
}

TEST(RimGeometryTest, SourceOnTheRimContributesNothing)
{
    // The source coincides with the rim point, so sourceDistance is 0.
    const RimGeometry g = rimGeometry({0, 0, 3}, {8, 0, 3}, 8.0, 0.0, {1000, 0, 100});
    EXPECT_TRUE(g.degenerate);
    const RimTerms terms = rimTerms({0, 0, 3}, {8, 0, 3}, 8.0, 0.0, {1000, 0, 100}, 2.0, 2.0);
    EXPECT_EQ(terms.direct, Complex(0.0, 0.0));
    EXPECT_EQ(terms.image, Complex(0.0, 0.0));
}

TEST(TransitionFunctionTest, SmallArgumentTableAndLargeArgumentForms)
{
    struct Row {
        double x, re, im, tolerance;
    };
    // The rows bracket the switch points 0.3 and 5.5 from both sides. Just outside the table the
    // series and the asymptotic forms apply, which is why those rows use a looser tolerance.
    const std::vector<Row> table = {
        {0.0, 0.0, 0.0, 0.0},
        {0.2999999, 0.57293, 0.26774, 5e-6},
        {0.3, 0.5729, 0.2677, 1e-15},
        {0.4, 0.5729 + 0.5195 * 0.1, 0.2677 + 0.0025 * 0.1, 1e-15},
        {1.0, 0.8095, 0.2322, 1e-15},
        {5.5, 0.9658 + 0.0093 * 1.5, 0.1073 - 0.0163 * 1.5, 1e-15},
        {5.5000001, 0.98033, 0.07964, 5e-6},
        {100.0, 1.0 - 3.0 / 4e4 + 75.0 / 16e8, 1.0 / 200.0 - 15.0 / 8e6, 1e-15},
    };
    for (const Row& row : table) {
        const Complex f = transitionFunction(row.x);
        EXPECT_NEAR(f.real(), row.re, row.tolerance) << row.x;
        EXPECT_NEAR(f.imag(), row.im, row.tolerance) << row.x;
        // Exact equality holds because the negative argument goes through the same computation and
        // is then conjugated.
        EXPECT_EQ(transitionFunction(-row.x), std::conj(f)) << row.x;
    }
}

TEST(WedgeDiffractionTest, FarFromShadowBoundariesItIsKellersHalfPlaneCoefficient)
{
    const double k = 2.0 * kPi / 2.65;
    // With kL this large, both transition functions are close to 1, and the n = 2 coefficient
    // reduces to the secant form below.
    const double length = 1e7;
    const double beta0 = 70.0;
    for (const auto& [phi, phiSource] : std::vector<std::pair<double, double>>{{100, 20}, {250, 30}, {200, 80}}) {
        const double betaMinus = (phi - phiSource) * kRadiansPerDegree;
        const double betaPlus = (phi + phiSource) * kRadiansPerDegree;
        const Complex keller = -std::polar(1.0, -kPi / 4.0) / (2.0 * std::sqrt(2.0 * kPi * k) * std::sin(beta0 * kRadiansPerDegree)) *
                               (1.0 / std::cos(betaMinus / 2.0) - 1.0 / std::cos(betaPlus / 2.0));
        const Complex ds = wedgeDiffraction(phi, phiSource, length, 2.0, k, beta0);
        EXPECT_NEAR(ds.real(), keller.real(), 1e-5 * std::abs(keller)) << phi << " " << phiSource;
        EXPECT_NEAR(ds.imag(), keller.imag(), 1e-5 * std::abs(keller)) << phi << " " << phiSource;
    }
}

TEST(WedgeDiffractionTest, IsReciprocalInSourceAndObserverAngles)
{
    const Complex forward = wedgeDiffraction(140.0, 35.0, 3.0, 2.0, 2.4, 80.0);
    const Complex backward = wedgeDiffraction(35.0, 140.0, 3.0, 2.0, 2.4, 80.0);
    EXPECT_NEAR(forward.real(), backward.real(), 1e-12);
    EXPECT_NEAR(forward.imag(), backward.imag(), 1e-12);
}

TEST(WedgeDiffractionTest, ShadowBoundaryAtPiLeavesTheUnboundedSummandOut)
{
    // beta- = 180 exactly (and -180 with the angles swapped): cot(0) is left out.
    for (const auto& [phi, phiSource] : std::vector<std::pair<double, double>>{{200, 20}, {20, 200}}) {
        const Complex ds = wedgeDiffraction(phi, phiSource, 3.0, 2.0, 2.4, 80.0);
        EXPECT_TRUE(std::isfinite(ds.real()) && std::isfinite(ds.imag())) << phi;
        // The summand jumps by its sign across the boundary: leaving it out
        // gives the mean of the two one-sided values.
        const Complex above = wedgeDiffraction(phi + 1e-7, phiSource, 3.0, 2.0, 2.4, 80.0);
        const Complex below = wedgeDiffraction(phi - 1e-7, phiSource, 3.0, 2.0, 2.4, 80.0);
        EXPECT_GT(std::abs(above - below), 0.1 * std::abs(ds)) << phi;
        // The value at the boundary must match the midpoint of the two one-sided values.
        EXPECT_NEAR(std::abs(ds - (above + below) / 2.0), 0.0, 1e-5 * std::abs(ds)) << phi;
    }
}

}  // namespace
}  // namespace torvane
