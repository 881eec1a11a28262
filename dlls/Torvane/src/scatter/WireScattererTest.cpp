#include "scatter/WireScatterer.h"

#include "physics/GroundModel.h"
#include "run/TorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvane {
namespace {

using test::isFinite;

struct WireShape {
    Vec3 centreFeet{300.0, 0.0, 30.0};  // due east of the VOR
    double length = 100.0;
    double diameter = 0.05;
    double rotation = 0.0;  // with tilt 90: runs north to south, across the radial
    double tilt = 90.0;
    bool groundPlane = false;
};

WireScatterer makeWire(const WireShape& s)
{
    return WireScatterer(s.centreFeet, s.length, s.diameter, s.rotation, s.tilt, s.groundPlane, 0.0);
}

class WireField : public ::testing::Test {
protected:
    const AntennaSystem vor_{1, 113.0, {0.0, 0.0, 12.0}, 26.0, 4.0, 0.0};
    const GroundModel ground_{2};
    const Vec3 observer_{900.0, 400.0, 150.0};

    Complex field(const WireShape& shape) const { return makeWire(shape).scatteredField(observer_, vor_, ground_); }
};

TEST(WireFrame, TiltZeroIsVerticalAndNinetyPointsAwayFromTheRotationBearing)
{
    WireShape shape;
    shape.tilt = 0.0;
    EXPECT_EQ(makeWire(shape).direction().z, 1.0);
    shape.tilt = 90.0;
    shape.rotation = 90.0;  // bearing 90 + 180: due west
    const WireScatterer wire = makeWire(shape);
    EXPECT_NEAR(wire.direction().x, -1.0, 1e-15);
    EXPECT_NEAR(wire.direction().y, 0.0, 1e-15);
    EXPECT_NEAR(wire.across().x, 0.0, 1e-15);
    EXPECT_NEAR(wire.across().y, -1.0, 1e-15);
    EXPECT_NEAR(wire.firstEnd().x, (300.0 + 50.0) * 0.3048, 1e-12);
    EXPECT_NEAR(wire.secondEnd().x, (300.0 - 50.0) * 0.3048, 1e-12);
}

TEST_F(WireField, SegmentsAreAFifthOfTheFresnelZoneOfTheNearestPoint)
{
    const double lambda = vor_.wavelength();
    WireShape shape;
    // The centre, 300 ft east and 18 ft above the counterpoise, is nearest.
    const double segment = std::sqrt(std::hypot(300.0 * 0.3048, 18.0 * 0.3048) * lambda) / 5.0;
    EXPECT_EQ(makeWire(shape).segmentCount(vor_.position(), lambda), static_cast<int>(100.0 * 0.3048 / segment) + 1);
    shape.length = 1.0;
    EXPECT_EQ(makeWire(shape).segmentCount(vor_.position(), lambda), 1);
    // Centred on the counterpoise centre: segments of sqrt(0.265303 *
    // 2.65303) / 5 = 0.167792 m, a tenth of a wavelength's, trunc(0.3048 /
    // 0.167792) + 1 = 2.
    shape.centreFeet = {0.0, 0.0, 12.0};
    EXPECT_EQ(makeWire(shape).segmentCount(vor_.position(), lambda), 2);
    EXPECT_TRUE(isFinite(field(shape)));
}

TEST_F(WireField, EndTermsStopJustAboveTwoHundredFeet)
{
    WireShape shape;
    shape.length = 200.0;
    EXPECT_FALSE(makeWire(shape).isLong());
    const Complex atLimit = field(shape);
    ASSERT_TRUE(isFinite(atLimit));
    shape.length = 200.0 - 1e-6;
    const Complex under = field(shape);
    shape.length = 200.0 + 1e-6;
    EXPECT_TRUE(makeWire(shape).isLong());
    const Complex over = field(shape);
    // A micro-foot changes the wire by nothing worth seeing, unless the end
    // terms drop out.
    EXPECT_LT(std::abs(under - atLimit), 1e-6 * std::abs(atLimit));
    EXPECT_GT(std::abs(over - atLimit), 1e-2 * std::abs(atLimit));
    shape.length = 200.5;
    EXPECT_TRUE(makeWire(shape).isLong());
}

TEST_F(WireField, GroundPlaneFlagChangesNothing)
{
    for (const double length : {100.0, 400.0}) {
        WireShape shape;
        shape.length = length;
        const Complex without = field(shape);
        shape.groundPlane = true;
        const Complex with = field(shape);
        EXPECT_EQ(with.real(), without.real()) << length;
        EXPECT_EQ(with.imag(), without.imag()) << length;
    }
}

TEST_F(WireField, WholeHalfWavelengthsAddNothing)
{
    const double halfWave = vor_.wavelength() / 2.0 / 0.3048;  // feet
    for (const int halves : {1, 7, 40}) {
        WireShape shape;
        shape.length = halves * halfWave;
        EXPECT_EQ(field(shape), Complex(0.0, 0.0)) << halves;
        // A hair off resonance sin kL is about 1e-7: large end terms, still finite.
        shape.length = halves * halfWave * (1.0 + 1e-7 / (halves * kPi));
        const Complex nearResonance = field(shape);
        EXPECT_TRUE(isFinite(nearResonance)) << halves;
        EXPECT_NE(nearResonance, Complex(0.0, 0.0)) << halves;
    }
}

TEST(WireEndDrive, ObserverOnTheAxisTakesTheLimit)
{
    const double k = 2.0 * kPi / 2.65;
    const double segment = 0.4;
    const double wire = 7.3;
    for (const double side : {1.0, -1.0}) {
        const Complex onAxis = WireScatterer::endDriveFactor(side, k, segment, wire);
        ASSERT_TRUE(std::isfinite(onAxis.real()) && std::isfinite(onAxis.imag())) << side;
        const Complex nearAxis = WireScatterer::endDriveFactor(side * (1.0 - 1e-12), k, segment, wire);
        const Complex offAxis = WireScatterer::endDriveFactor(side * (1.0 - 1e-5), k, segment, wire);
        EXPECT_LT(std::abs(nearAxis - onAxis), 1e-9 * std::abs(onAxis)) << side;
        EXPECT_LT(std::abs(offAxis - onAxis), 1e-4 * std::abs(onAxis)) << side;
    }
}

TEST_F(WireField, EndStraightAboveTheVorStaysFinite)
{
    WireShape overVor;  // vertical, over the counterpoise centre: its ends at horizontal distance 0
    overVor.centreFeet = {0.0, 0.0, 80.0};
    overVor.tilt = 0.0;
    overVor.length = 40.0;
    const WireScatterer wire = makeWire(overVor);
    ASSERT_EQ(std::hypot(wire.firstEnd().x - vor_.position().x, wire.firstEnd().y - vor_.position().y), 0.0);
    for (const GroundModel& ground : {GroundModel(1), GroundModel(2)}) {
        const Illumination end = illuminate(wire.firstEnd(), vor_, ground);
        EXPECT_TRUE(isFinite(end.reflected)) << ground.groundType();
        EXPECT_TRUE(isFinite(end.direct)) << ground.groundType();
    }
}

TEST_F(WireField, ObserverOnTheWiresAxisStaysFinite)
{
    const WireScatterer wire = makeWire(WireShape{});
    const Vec3 onAxis = wire.secondEnd() + 500.0 * wire.direction();
    const Complex f = wire.scatteredField(onAxis, vor_, ground_);
    EXPECT_TRUE(isFinite(f));
    WireShape shortWire;  // one segment, observed from its own centre
    shortWire.length = 1.0;
    const WireScatterer single = makeWire(shortWire);
    EXPECT_EQ(single.scatteredField(single.position(), vor_, ground_), Complex(0.0, 0.0));
}

// A 1000 ft wire 33 ft up, across the radial 1000 ft east of the VOR, is
// seven Fresnel zones long each way for observers 400 m away in the plane
// across it: the segments add up to the stationary-phase value of the
// thin-wire current, the 2D line current I = 4 E_w / (k eta H0(ka)) radiating
// with its image in the ground (-1 for a horizontal current). With waves
// travelling as exp(-jkr), its horizontal field across the ray is
//   -j (w . h) E_w / (pi H0(ka)) (1 - exp(-2j beta)) exp(-jkD)/D
//      * sqrt(2 pi r D / (k (r + D))) exp(-j pi/4).
TEST(WireStationaryPhase, LongWireAcrossTheRadialMatchesTheLineCurrent)
{
    const AntennaSystem vor(1, 113.0, {0.0, 0.0, 0.0}, 26.0, 4.0, 0.0);
    const GroundModel noGround(0);
    WireShape shape;
    shape.centreFeet = {1000.0, 0.0, 33.0};
    shape.length = 1000.0;
    shape.diameter = 0.1;
    const WireScatterer wire = makeWire(shape);
    const Vec3 q = wire.position();
    const Vec3 source = vor.selectedPosition();
    const double k = vor.waveNumber();
    const Vec3 incidence = unitVector(q - Vec3{vor.position().x, vor.position().y, source.z});
    const Vec3 incidentField = unitVector({incidence.y, -incidence.x, 0.0});
    const Complex alongWire = vor.fieldAt(q, noGround).direct * dot(incidentField, wire.direction());
    const double ka = k * 0.05 * 0.3048 * std::fabs(dot(incidence, wire.across()));
    const Complex hankel(std::cyl_bessel_j(0.0, ka), -std::cyl_neumann(0.0, ka));
    // Observers whose ground-image phase beta runs through 0.6, pi/2 and 2.5.
    for (const double beta : {0.6, kPi / 2.0, 2.5}) {
        const double d = 400.0;
        const double rise = beta / (k * q.z);  // beta = k h sin(elevation)
        const Vec3 p = q + d * Vec3{-std::sqrt(1.0 - rise * rise), 0.0, rise};
        const Vec3 s = unitVector(p - q);
        const Vec3 across = unitVector({s.y, -s.x, 0.0});
        const double r = length(q - source);
        const Complex j(0.0, 1.0);
        const Complex expected = -j * dot(wire.direction(), across) * alongWire / (kPi * hankel) *
                                 (1.0 - std::exp(-2.0 * j * beta)) * std::polar(1.0, -k * d) / d *
                                 std::sqrt(2.0 * kPi * r * d / (k * (r + d))) * std::polar(1.0, -kPi / 4.0);
        const Complex field = wire.scatteredField(p, vor, noGround);
        // The ends, seven zones out, leave a ripple of a few per cent.
        EXPECT_NEAR(std::abs(field) / std::abs(expected), 1.0, 0.10) << beta;
        EXPECT_NEAR(std::arg(field / expected) * kDegreesPerRadian, 0.0, 20.0) << beta;
    }
}

}  // namespace
}  // namespace torvane
