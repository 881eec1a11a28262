/*
 * Tests how AntennaSystem lays out its sources for each site type and how selecting a source
 * switches the values derived from frequency. They also cover the static counterpoise-rim geometry
 * and image-rim visibility helpers, and the direct and ground-reflected fields the sources
 * produce. Some of these fields are cross-checked against GroundModel reflection coefficients and
 * VorReceiver bearing errors. Lengths go into AntennaSystem in feet and come back in metres.
 * Several tests capture stdout because the field code reports rim problems there as "ERROR" lines.
 */
#include "physics/AntennaSystem.h"

#include "physics/VorReceiver.h"
#include "scatter/CylinderScatterer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane {
namespace {

// A point at a compass radial, horizontal range and height (metres).
Vec3 onRadial(double radial, double range, double height)
{
    // Compass radials run clockwise from north, while the maths angle runs counter-clockwise from
    // +x (east), so angle = 90 - radial. For example, radial 90 gives angle 0 and the point
    // (range, 0, height), due east.
    const double angle = (90.0 - radial) * kRadiansPerDegree;
    return {range * std::cos(angle), range * std::sin(angle), height};
}

// Shared site for most tests: 113 MHz, reference point 12 ft up at the origin, 26 ft counterpoise
// radius, sources 4 ft above the reference point (16 ft in all), and ground at 0 ft. Only the site
// type varies.
AntennaSystem standardVor(int vorType) { return AntennaSystem(vorType, 113.0, {0.0, 0.0, 12.0}, 26.0, 4.0, 0.0); }

// Phasor sum of the per-source fields, the combined signal at one point.
Complex sum(const std::vector<Complex>& fields)
{
    Complex total = 0.0;
    for (const Complex& field : fields)
        total += field;
    return total;
}

// The tolerance is an absolute 1e-12 m, which fits the few-metre coordinates checked here.
void expectPosition(const Vec3& actual, double x, double y, double z, const std::string& what)
{
    EXPECT_NEAR(actual.x, x, 1e-12) << what;
    EXPECT_NEAR(actual.y, y, 1e-12) << what;
    EXPECT_NEAR(actual.z, z, 1e-12) << what;
}

TEST(AntennaSystemTest, ConventionalElementsStandOnAnEighthWavelengthCircle)
{
    // Reference point and ground elevation are passed in feet. Every read-back below is compared
    // in metres via kFootInMetres.
    const AntennaSystem antennas(1, 113.0, {100.0, -50.0, 22.0}, 26.0, 4.0, 10.0);
    ASSERT_EQ(antennas.sourceCount(), 4);
    expectPosition(antennas.position(), 100.0 * kFootInMetres, -50.0 * kFootInMetres, 22.0 * kFootInMetres, "reference point");
    EXPECT_DOUBLE_EQ(antennas.counterpoiseRadius(), 26.0 * kFootInMetres);
    EXPECT_DOUBLE_EQ(antennas.groundElevation(), 10.0 * kFootInMetres);
    // The element circle has a radius of one sixteenth of a wavelength, so opposite elements are
    // an eighth apart: 299792458 / 113e6 = 2.653 m, and 2.653 / 16 = 0.1658 m.
    const double radius = 299792458.0 / 113e6 / 16.0;
    EXPECT_NEAR(radius, 0.1658, 1e-4);
    const double height = (22.0 + 4.0) * kFootInMetres;
    // Maths angles of elements 0..3. Elements 0/1 and 2/3 are the opposed pairs checked after the
    // loop.
    const std::vector<double> angles = {135.0, -45.0, 45.0, -135.0};
    for (int i = 0; i < 4; ++i) {
        expectPosition(antennas.sourcePosition(i), radius * std::cos(angles[std::size_t(i)] * kRadiansPerDegree),
                       radius * std::sin(angles[std::size_t(i)] * kRadiansPerDegree), height, "element " + std::to_string(i));
        EXPECT_EQ(antennas.sourceFrequency(i), 113e6);
    }
    // Each pair is point-symmetric about the centre, to 1e-15 m.
    for (const auto& [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {2, 3}}) {
        EXPECT_NEAR(antennas.sourcePosition(a).x, -antennas.sourcePosition(b).x, 1e-15);
        EXPECT_NEAR(antennas.sourcePosition(a).y, -antennas.sourcePosition(b).y, 1e-15);
    }
}

TEST(AntennaSystemTest, DopplerRingHasOpposedSidebandPairs)
{
    const AntennaSystem antennas = standardVor(2);
    // The 101 sources are the carrier at index 0, 50 upper-sideband elements at 1..50 and 50
    // lower-sideband elements at 51..100.
    ASSERT_EQ(antennas.sourceCount(), 101);
    const double height = 16.0 * kFootInMetres;
    expectPosition(antennas.sourcePosition(0), 0.0, 0.0, height, "carrier");
    // Source 1 is due north on the 6.7056 m ring and source 51 due south, so lower source 51 + i
    // mirrors upper source 1 + i.
    expectPosition(antennas.sourcePosition(1), 0.0, 6.7056, height, "upper 1");
    expectPosition(antennas.sourcePosition(51), 0.0, -6.7056, height, "lower 51");
    EXPECT_EQ(antennas.sourceFrequency(0), 113e6);
    // The 50 upper sources step 7.2 degrees, so 50 × 7.2 = 360 closes the ring. Source 11 (i = 10)
    // sits 72 degrees counter-clockwise of north, which is maths angle 90 + 72 = 162.
    for (int i = 0; i < 50; ++i) {
        const Vec3& upper = antennas.sourcePosition(1 + i);
        const Vec3& lower = antennas.sourcePosition(51 + i);
        EXPECT_NEAR(upper.x, -lower.x, 1e-12) << i;
        EXPECT_NEAR(upper.y, -lower.y, 1e-12) << i;
        EXPECT_NEAR(std::hypot(upper.x, upper.y), 6.7056, 1e-12) << i;
        // Sideband frequencies sit exactly 9960 Hz above and below the carrier, and are compared
        // with EXPECT_EQ.
        EXPECT_EQ(antennas.sourceFrequency(1 + i), 113e6 + 9960.0);
        EXPECT_EQ(antennas.sourceFrequency(51 + i), 113e6 - 9960.0);
    }
    // Upper source 1 + i lies 7.2 i degrees counter-clockwise of north.
    expectPosition(antennas.sourcePosition(1 + 10), 6.7056 * std::cos(162.0 * kRadiansPerDegree),
                   6.7056 * std::sin(162.0 * kRadiansPerDegree), height, "upper 11");
}

TEST(AntennaSystemTest, MountainTopHasCarrierAndUpperSidebandOnly)
{
    const AntennaSystem antennas = standardVor(3);
    // Type 3 keeps only the carrier and the upper sideband: 1 + 50 = 51 sources.
    ASSERT_EQ(antennas.sourceCount(), 51);
    EXPECT_EQ(antennas.sourceFrequency(50), 113e6 + 9960.0);
    // Indices past sourceCount still read back without throwing, as frequency 0 and the origin;
    // the test pins that behaviour.
    EXPECT_EQ(antennas.sourceFrequency(51), 0.0);
    expectPosition(antennas.sourcePosition(100), 0.0, 0.0, 0.0, "unused slot");
    // directFields returns one field per active source (51), not one per slot.
    EXPECT_EQ(antennas.directFields(onRadial(30.0, 5000.0, 300.0), GroundModel(2)).size(), 51u);
    // Type 4 is rejected at construction.
    EXPECT_THROW(AntennaSystem(4, 113.0, {}, 26.0, 4.0, 0.0), std::invalid_argument);
}

TEST(AntennaSystemTest, SelectingASourceCopiesItsValues)
{
    // Not const, because selectSource changes which source the derived values follow.
    AntennaSystem antennas = standardVor(2);
    // A freshly built system selects the carrier, source 0.
    EXPECT_EQ(antennas.selectedSource(), 0);
    EXPECT_EQ(antennas.frequency(), 113e6);
    // Index 60 lies in 51..100, the lower sideband. Every derived value then follows 113e6 - 9960
    // Hz: wavelength c/f, angular frequency 2πf and wave number 2π/λ.
    antennas.selectSource(60);
    EXPECT_EQ(antennas.selectedSource(), 60);
    EXPECT_EQ(antennas.frequency(), 113e6 - 9960.0);
    EXPECT_DOUBLE_EQ(antennas.wavelength(), 299792458.0 / (113e6 - 9960.0));
    EXPECT_DOUBLE_EQ(antennas.angularFrequency(), 2.0 * kPi * (113e6 - 9960.0));
    EXPECT_DOUBLE_EQ(antennas.waveNumber(), 2.0 * kPi / antennas.wavelength());
    expectPosition(antennas.selectedPosition(), antennas.sourcePosition(60).x, antennas.sourcePosition(60).y,
                   antennas.sourcePosition(60).z, "selected");
    // Valid indices are 0..100. One past each end throws out_of_range.
    EXPECT_THROW(antennas.selectSource(101), std::out_of_range);
    EXPECT_THROW(antennas.selectSource(-1), std::out_of_range);
}

TEST(CounterpoiseGeometryTest, PointStraightAboveTakesTheDiagonalLine)
{
    // Counterpoise plane at z = 3 with the source 1.5 m above it. The observer is straight
    // overhead at 1000 m and the rim radius is 8 m.
    const Vec3 centre{0.0, 0.0, 3.0};
    const Vec3 source{0.0, 0.0, 4.5};
    // counterpoiseGeometry is static and works on plain points, with no AntennaSystem instance.
    const CounterpoiseGeometry geometry = AntennaSystem::counterpoiseGeometry(centre, source, {0, 0, 1000}, 8.0);
    ASSERT_TRUE(geometry.rimLineHits);
    const auto& g = geometry.g;
    EXPECT_NEAR(g[0], 90.0, 1e-12);
    EXPECT_NEAR(g[1], 1000.0 - 4.5, 1e-12);        // straight up
    // The source's image in the counterpoise plane lies at 3 - 1.5 = 1.5, giving 1000 - 1.5 =
    // 998.5. The ground image at z = -4.5 gives 1004.5.
    EXPECT_NEAR(g[2], 1000.0 - 3.0 + 1.5, 1e-12);  // via the counterpoise image at 1.5
    EXPECT_NEAR(g[3], 1000.0 + 4.5, 1e-12);        // via the ground image
    // The rim line runs along (1, 1): both crossings are horizontal from the
    // source, at right angles to the vertical observer direction.
    EXPECT_NEAR(g[4], 90.0, 1e-9);
    EXPECT_NEAR(g[5], 90.0, 1e-9);
    // The source's height above the rim over the 8 m radius gives atan2(1.5, 8) ≈ 10.6 degrees, so
    // g[6] and g[7] sit that far either side of 180.
    const double elevation = std::atan2(1.5, 8.0) / kRadiansPerDegree;
    EXPECT_NEAR(g[6], 180.0 - elevation, 1e-9);
    EXPECT_NEAR(g[7], 180.0 + elevation, 1e-9);
}

TEST(CounterpoiseGeometryTest, NorthboundLineAndALineThatMissesTheRim)
{
    // Observer due north: the vertical-line branch, crossings at y = +-sqrt(R^2 - x^2).
    const CounterpoiseGeometry north =
        AntennaSystem::counterpoiseGeometry({0, 0, 3}, {0.6, 0.0, 4.5}, {0.0, 5000.0, 0.0}, 1.0);
    ASSERT_TRUE(north.rimLineHits);
    // With the source at x = 0.6 and radius 1, the half-chord is sqrt(1 - 0.36) = 0.8, so the
    // crossings are at y = ±0.8. Then g[6] = 180 - atan2(1.5, 0.8) in degrees ≈ 118.07.
    const double half = std::sqrt(1.0 - 0.36);
    EXPECT_NEAR(north.g[6], (kPi - std::atan2(1.5, half)) / kRadiansPerDegree, 1e-9);
    EXPECT_NEAR(north.g[4], 180.0, 1e-6);  // from the northern crossing back to the source
    EXPECT_NEAR(north.g[5], 0.0, 1e-6);
    // A source outside the disc whose line passes beside it.
    const CounterpoiseGeometry miss =
        AntennaSystem::counterpoiseGeometry({0, 0, 3}, {2.0, 0.0, 4.5}, {0.0, 5000.0, 100.0}, 1.0);
    // Even when the line misses the rim, every g entry must still be a finite number.
    EXPECT_FALSE(miss.rimLineHits);
    for (const double value : miss.g)
        EXPECT_TRUE(std::isfinite(value));
}

TEST(CounterpoiseGeometryTest, ImageRimVisibility)
{
    // In these calls the second and third arguments are the rim radius and the rim azimuth in
    // degrees.
    const Vec3 centre{0.0, 0.0, 3.0};
    // Straight down the image ray meets the rim circle itself: not outside.
    EXPECT_FALSE(AntennaSystem::imageRimVisible(centre, 8.0, 30.0, {0.0, 0.0, 1.0}));
    // Shallow rays travel far before the image plane.
    EXPECT_TRUE(AntennaSystem::imageRimVisible(centre, 8.0, 30.0, unitVector({1.0, 0.0, 0.1})));
    // A horizontal ray meets the image plane at infinity, outside the disc.
    for (const double radial : {0.0, 45.0, 90.0}) {
        // The rim azimuth passed is 90 - radial, the maths angle of this same level direction, so
        // each ray points straight outward from its rim point.
        const Vec3 horizontal = unitVector(onRadial(radial, 1.0, 0.0));
        EXPECT_TRUE(AntennaSystem::imageRimVisible(centre, 8.0, 90.0 - radial, horizontal)) << radial;
    }
}

// With the disc in the image plane every crossing is the rim point itself;
// the answer is that of a disc just above the plane, not of the last bit of
// the rim point's coordinates. The azimuths with many digits are rim points
// the finder returned for an observer on radial 45; rounding put them just
// inside or just outside the rim.
TEST(CounterpoiseGeometryTest, ImageRimVisibilityWithTheDiscInTheImagePlane)
{
    // With the centre at z = 0 the disc lies in the image plane itself.
    const Vec3 centre{0.0, 0.0, 0.0};
    const double radius = 26.0 * kFootInMetres;
    // up and down point towards a spot on radial 45, 500 ft above or below the plane; level is the
    // same bearing held horizontal.
    const Vec3 up = unitVector(onRadial(45.0, 5.0 * 1852.0, 500.0 * kFootInMetres));
    const Vec3 down = unitVector(onRadial(45.0, 5.0 * 1852.0, -500.0 * kFootInMetres));
    const Vec3 level = unitVector(onRadial(45.0, 1.0, 0.0));
    // One case is a rim point (maths azimuth in degrees), a ray direction and the expected
    // visibility.
    struct Case {
        double rimAzimuth;
        Vec3 direction;
        bool visible;
    };
    const Case cases[] = {
        // The rim point on the observer's side: the image ray leaves the disc.
        {45.0, up, true},
        {43.880885649919072, up, true},
        {43.880800413544250, up, true},
        {45.000001319420583, up, true},
        {46.119114350082391, up, true},
        // The far rim point: the image ray crosses the disc.
        {-135.0, up, false},
        {-136.118318625144894, up, false},
        {-133.881681374857067, up, false},
        // Seen from below the plane the crossing lies behind the rim point.
        {45.0, down, false},
        {-136.118318625144894, down, true},
        // A ray in the plane runs outward or across the disc.
        {45.0, level, true},
        {-135.0, level, false},
        // Straight up the crossing stays on the rim: not outside.
        {30.0, {0.0, 0.0, 1.0}, false},
    };
    // The message prints the azimuth and the ray so that a failing case can be told apart from its
    // near-identical neighbours.
    for (const Case& c : cases)
        EXPECT_EQ(AntennaSystem::imageRimVisible(centre, radius, c.rimAzimuth, c.direction), c.visible)
            << c.rimAzimuth << " towards (" << c.direction.x << ", " << c.direction.y << ", " << c.direction.z << ")";
}

TEST(DirectFieldTest, AtAltitudeZeroTheGroundImageCancelsTheDirectField)
{
    // Site types 1 and 2 on grounds 1, 2 and 7. For type 2 only every tenth source is checked (0,
    // 10, …, 100), which still reaches the carrier and both sidebands.
    for (const int vorType : {1, 2}) {
        const AntennaSystem antennas = standardVor(vorType);
        for (const int groundType : {1, 2, 7}) {
            const GroundModel ground(groundType);
            for (const double radial : {0.0, 45.0, 90.0, 200.0}) {
                // At z = 0 the observer is at zero grazing angle, where each of these grounds
                // reflects with -1. The direct and ground terms must therefore cancel to 1e-12 of
                // the direct term.
                const Vec3 p = onRadial(radial, 18520.0, 0.0);
                for (int i = 0; i < antennas.sourceCount(); i += vorType == 1 ? 1 : 10) {
                    const ElementField field =
                        antennas.elementField(antennas.sourcePosition(i), antennas.sourceWaveNumber(i),
                                              2.0 * kPi * antennas.sourceFrequency(i), p, ground);
                    // This guard keeps the relative check from passing on a vanishing direct
                    // field.
                    ASSERT_GT(std::abs(field.direct), 1e-6);
                    EXPECT_LE(std::abs(field.direct + field.ground), 1e-12 * std::abs(field.direct))
                        << "type " << vorType << " ground " << groundType << " radial " << radial << " source " << i;
                }
            }
        }
    }
}

TEST(DirectFieldTest, FallsAsTheInverseOfTheDistance)
{
    const AntennaSystem antennas = standardVor(1);
    const GroundModel ground(2);
    // Observer height grows with range (250 m at 5 km, 2000 m at 40 km), so the elevation angle
    // stays fixed and only distance changes. Range × |sum| must then stay within 0.2 % of its 5 km
    // value.
    const double near = 5000.0 * std::abs(sum(antennas.directFields(onRadial(37.0, 5000.0, 250.0), ground)));
    for (const double range : {10000.0, 20000.0, 40000.0}) {
        const Vec3 p = onRadial(37.0, range, 250.0 * range / 5000.0);
        const double scaled = range * std::abs(sum(antennas.directFields(p, ground)));
        EXPECT_NEAR(scaled / near, 1.0, 2e-3) << range;
    }
}

TEST(DirectFieldTest, GroundPartScalesWithTheReflectionCoefficientAtThePointsGrazingAngle)
{
    const AntennaSystem antennas = standardVor(1);
    const Vec3 p = onRadial(60.0, 8000.0, 900.0);
    // Uses element 2 and an observer 8 km out on radial 60 at 900 m.
    const Vec3& e = antennas.sourcePosition(2);
    const double k = antennas.sourceWaveNumber(2);
    const double omega = 2.0 * kPi * antennas.sourceFrequency(2);
    const ElementField none = antennas.elementField(e, k, omega, p, GroundModel(0));
    const ElementField perfect = antennas.elementField(e, k, omega, p, GroundModel(1));
    const ElementField sea = antennas.elementField(e, k, omega, p, GroundModel(7));
    // Ground type 0 removes the ground term and leaves the direct term unchanged.
    EXPECT_EQ(none.ground, Complex(0.0, 0.0));
    EXPECT_EQ(none.direct, perfect.direct);
    ASSERT_GT(std::abs(perfect.ground), 0.0);
    // Grazing angle of the observer as seen from the origin: 90 degrees minus its zenith angle.
    const double grazing = kPi / 2.0 - std::acos(unitVector(p).z);
    // The perfect-ground term already carries the coefficient -1, so multiplying it by -Γ(sea)
    // must give the sea-water term.
    const Complex expected = -GroundModel(7).horizontalReflection(grazing, omega) * perfect.ground;
    EXPECT_NEAR(std::abs(sea.ground - expected), 0.0, 1e-12 * std::abs(expected));
}

TEST(DirectFieldTest, ConventionalVorShowsTheOctantalBearingErrorPattern)
{
    const AntennaSystem antennas = standardVor(1);
    const GroundModel ground(2);
    // Bearing error of the summed fields at 18.52 km range and 300 m height on the given radial,
    // from a VorReceiver built with type 1 and that radial.
    auto errorAt = [&](double radial) {
        return VorReceiver(1, radial).bearingError(antennas.directFields(onRadial(radial, 18520.0, 300.0), ground));
    };
    double largest = 0.0;
    // Octants 0..8 include 360, which must repeat the zero at north.
    for (int octant = 0; octant <= 8; ++octant) {
        const double centre = 45.0 * octant;
        EXPECT_NEAR(errorAt(centre), 0.0, 1e-9) << centre;
        for (const double offset : {7.5, 15.0, 22.5}) {
            const double after = errorAt(centre + offset);
            // At octant 0, centre - offset would be a negative radial, so only the positive side
            // is sampled there.
            if (octant > 0) {
                // The error is odd about each multiple of 45: equal and opposite either side.
                EXPECT_NEAR(errorAt(centre - offset), -after, 1e-9) << centre << " +- " << offset;
            }
            largest = std::max(largest, std::fabs(after));
        }
    }
    // The octantal pattern must be present but small, peaking between 0.1 and 1.
    EXPECT_GT(largest, 0.1);
    EXPECT_LT(largest, 1.0);
}

TEST(IncidentFieldTest, ReflectingPlaneIsTheCounterpoiseOnlyAboveIt)
{
    // Reference point at 22 ft over ground at 10 ft; source 3 is the last conventional element.
    AntennaSystem antennas(1, 113.0, {0.0, 0.0, 22.0}, 26.0, 4.0, 10.0);
    antennas.selectSource(3);
    const GroundModel ground(2);
    // fieldAt must print nothing for these two points.
    testing::internal::CaptureStdout();
    // (1, 2, 50) lies above the 26 ft (7.92 m) disc, while (60, 20, 5) lies beyond it
    // horizontally.
    const IncidentField inside = antennas.fieldAt({1.0, 2.0, 50.0}, ground);
    const IncidentField outside = antennas.fieldAt({60.0, 20.0, 5.0}, ground);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Source height is 22 + 4 = 26 ft. Inside the disc the reflecting plane is the counterpoise at
    // 22 ft; outside it is the ground at 10 ft.
    EXPECT_DOUBLE_EQ(inside.sourceHeight, 26.0 * kFootInMetres);
    EXPECT_DOUBLE_EQ(inside.reflectingHeight, 22.0 * kFootInMetres);
    EXPECT_DOUBLE_EQ(outside.reflectingHeight, 10.0 * kFootInMetres);
    for (const IncidentField& field : {inside, outside}) {
        EXPECT_TRUE(std::isfinite(std::abs(field.direct)));
        EXPECT_TRUE(std::isfinite(std::abs(field.reflected)));
    }
    // Far away, where every image rim term is visible, it is the element field.
    const Vec3 far = onRadial(75.0, 9000.0, 1500.0);
    const IncidentField incident = antennas.fieldAt(far, ground);
    const ElementField element = antennas.elementField(antennas.selectedPosition(), antennas.waveNumber(),
                                                       antennas.angularFrequency(), far, ground);
    // Both the direct and the reflected parts must match elementField bit for bit.
    EXPECT_EQ(incident.direct, element.direct);
    EXPECT_EQ(incident.reflected, element.ground);
}

TEST(DirectFieldTest, RingOutsideTheCounterpoiseReportsMissedRimLinesAndStaysFinite)
{
    // A 10 ft counterpoise under the 22 ft Doppler ring.
    const AntennaSystem antennas(2, 113.0, {0.0, 0.0, 12.0}, 10.0, 4.0, 0.0);
    // The 22 ft ring stands beyond the 10 ft disc. At least one "ERROR" line must be printed, and
    // every field must still be finite.
    testing::internal::CaptureStdout();
    const std::vector<Complex> fields = antennas.directFields(onRadial(10.0, 9000.0, 400.0), GroundModel(2));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("ERROR\n"), std::string::npos);
    for (const Complex& field : fields)
        EXPECT_TRUE(std::isfinite(field.real()) && std::isfinite(field.imag()));
}

TEST(DirectFieldTest, CounterpoiseWithoutRadiusReportsItsRimCountPerSource)
{
    const AntennaSystem antennas(1, 113.0, {0.0, 0.0, 12.0}, 0.0, 4.0, 0.0);
    testing::internal::CaptureStdout();
    const std::vector<Complex> fields = antennas.directFields(onRadial(120.0, 9000.0, 400.0), GroundModel(2));
    const std::string console = testing::internal::GetCapturedStdout();
    // For each of the four elements the console gets "ERROR" then "Error 0", in source order, and
    // nothing else.
    EXPECT_EQ(console, "ERROR\nError 0\nERROR\nError 0\nERROR\nError 0\nERROR\nError 0\n");
    for (const Complex& field : fields)
        EXPECT_TRUE(std::isfinite(field.real()) && std::isfinite(field.imag()));
}

}  // namespace
}  // namespace torvane
