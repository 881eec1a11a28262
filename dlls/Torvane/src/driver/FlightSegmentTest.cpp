/*
 * Checks FlightSegment point counts, abscissas and positions, building each segment straight from
 * a literal record. The records list the type, then the start radial, DME and altitude, then the
 * end radial, DME and altitude, and last the step. The expected counts follow trunc(span / step +
 * 1.5), and the degenerate records must give zero points instead of a bad count.
 */
#include "driver/FlightSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvane {
namespace {

constexpr double kNmi = 1852.0;
constexpr double kFoot = 0.3048;

// Collects each point's abscissa in order, for comparison with a whole expected list.
std::vector<double> abscissas(const FlightSegment& segment)
{
    std::vector<double> values;
    for (int i = 0; i < segment.pointCount(); ++i)
        values.push_back(segment.pointAt(i).abscissa);
    return values;
}

TEST(FlightSegment, OrbitPastNorthCountsTheEndRadialPlus360)
{
    const FlightSegment orbit({kSegmentOrbital, 350.0, 5.0, 1000.0, 10.0, 5.0, 1000.0, 5.0}, 0.0, 0.0);
    EXPECT_EQ(orbit.pointCount(), 5);  // trunc(20 / 5 + 1.5)
    // The azimuths go on past 360 instead of wrapping back to 0.
    EXPECT_EQ(abscissas(orbit), (std::vector<double>{350.0, 355.0, 360.0, 365.0, 370.0}));
}

TEST(FlightSegment, OrbitBetweenEqualRadialsIsAFullCircle)
{
    const FlightSegment orbit({kSegmentOrbital, 90.0, 2.0, 500.0, 90.0, 2.0, 500.0, 10.0}, 0.0, 0.0);
    ASSERT_EQ(orbit.pointCount(), 37);  // trunc(360 / 10 + 1.5)
    EXPECT_EQ(orbit.pointAt(0).abscissa, 90.0);
    // The last point repeats the start position one full turn later, at 450.
    EXPECT_EQ(orbit.pointAt(36).abscissa, 450.0);
    // Radial 90 is due east of the VOR at the orbit's radius and altitude.
    const Vec3 east = orbit.pointAt(0).position;
    EXPECT_NEAR(east.x, 2.0 * kNmi, 1e-9);
    EXPECT_NEAR(east.y, 0.0, 1e-9);
    EXPECT_DOUBLE_EQ(east.z, 500.0 * kFoot);
}

TEST(FlightSegment, RadialOutboundGivesTheDistanceFromTheVor)
{
    const FlightSegment radial({kSegmentRadial, 45.0, 2.0, 1000.0, 45.0, 10.0, 3000.0, 1.0}, 0.0, 0.0);
    // trunc(8 / 1 + 1.5) = 9 points, one per NMi from 2 to 10.
    ASSERT_EQ(radial.pointCount(), 9);
    const std::vector<double> got = abscissas(radial);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(got[i], 2.0 + i, 1e-9);
    // Altitude climbs evenly from the start to the end altitude.
    EXPECT_DOUBLE_EQ(radial.pointAt(0).position.z, 1000.0 * kFoot);
    EXPECT_NEAR(radial.pointAt(8).position.z, 3000.0 * kFoot, 1e-9);
    const Vec3 first = radial.pointAt(0).position;
    EXPECT_NEAR(first.x, 2.0 * kNmi * std::cos(45.0 * M_PI / 180.0), 1e-9);
    // On radial 45 the east and north offsets are equal.
    EXPECT_NEAR(first.y, first.x, 1e-9);
}

TEST(FlightSegment, RnavGivesTheDistanceStillToFly)
{
    // From 3 NMi east to 3 NMi north: hypot(3, 3) NMi in steps of about 1 NMi.
    const FlightSegment rnav({kSegmentRnav, 90.0, 3.0, 2000.0, 0.0, 3.0, 2000.0, 1.0}, 0.0, 0.0);
    const int n = rnav.pointCount();
    // hypot(3, 3) is about 4.243, plus 1.5 gives about 5.743, so there are 5 points and the step
    // stretches slightly to land on the end.
    ASSERT_EQ(n, static_cast<int>(std::hypot(3.0, 3.0) / 1.0 + 1.5));
    EXPECT_NEAR(rnav.pointAt(0).abscissa, std::hypot(3.0, 3.0), 1e-9);
    // The last point is the end itself, with nothing left to fly.
    EXPECT_NEAR(rnav.pointAt(n - 1).abscissa, 0.0, 1e-9);
    EXPECT_NEAR(rnav.pointAt(n - 1).position.y, 3.0 * kNmi, 1e-6);
}

TEST(FlightSegment, PointsFollowTheVorPositionButAbscissasDoNot)
{
    const FlightSegmentRecord record{kSegmentRadial, 0.0, 1.0, 100.0, 0.0, 2.0, 100.0, 1.0};
    const FlightSegment atOrigin(record, 0.0, 0.0);
    // The VOR offsets are given in feet and are converted to metres before they are added.
    const FlightSegment moved(record, 1000.0, -500.0);  // feet east, north
    for (int i = 0; i < moved.pointCount(); ++i) {
        EXPECT_DOUBLE_EQ(moved.pointAt(i).position.x, atOrigin.pointAt(i).position.x + 1000.0 * kFoot);
        EXPECT_DOUBLE_EQ(moved.pointAt(i).position.y, atOrigin.pointAt(i).position.y - 500.0 * kFoot);
        EXPECT_EQ(moved.pointAt(i).abscissa, atOrigin.pointAt(i).abscissa);
    }
}

TEST(FlightSegment, SinglePointSegmentHasNoIncrement)
{
    const FlightSegment single({kSegmentRadial, 0.0, 2.0, 100.0, 0.0, 2.0, 900.0, 1.0}, 0.0, 0.0);
    // The start and end are the same point, so trunc(0 + 1.5) = 1 point; the end altitude of 900
    // ft is never reached because no increment is set.
    ASSERT_EQ(single.pointCount(), 1);
    EXPECT_DOUBLE_EQ(single.pointAt(0).position.z, 100.0 * kFoot);
}

TEST(FlightSegment, DegenerateStepsGiveNoPoints)
{
    // Wrong sign on either kind of segment; a zero step on an orbit (infinite count)
    // and on a radial of zero length (not a number).
    EXPECT_EQ(FlightSegment({kSegmentOrbital, 0.0, 1.0, 0.0, 90.0, 1.0, 0.0, -5.0}, 0, 0).pointCount(), 0);
    EXPECT_EQ(FlightSegment({kSegmentRadial, 0.0, 1.0, 0.0, 0.0, 9.0, 0.0, -1.0}, 0, 0).pointCount(), 0);
    // 90 / 0 is infinite, and a zero length over a zero step is 0 / 0, which is NaN; both are
    // rejected as counts.
    EXPECT_EQ(FlightSegment({kSegmentOrbital, 0.0, 1.0, 0.0, 90.0, 1.0, 0.0, 0.0}, 0, 0).pointCount(), 0);
    EXPECT_EQ(FlightSegment({kSegmentRadial, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0}, 0, 0).pointCount(), 0);
    EXPECT_TRUE(std::isnan(FlightSegment::rawPointCount({kSegmentRadial, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0})));
}

}  // namespace
}  // namespace torvane
