#include "scatter/CylinderScatterer.h"

#include "physics/GroundModel.h"
#include "run/TorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace torvane {
namespace {

using test::isFinite;

const double kOmega113 = 2.0 * kPi * 113e6;
constexpr double kVacuumPermittivity = 8.854187817620389e-12;
constexpr double kVacuumPermeability = 1.2566370614359173e-6;

// A conventional VOR at the origin: counterpoise 12 ft up, radius 26 ft.
AntennaSystem conventionalVor() { return AntennaSystem(1, 113.0, {0.0, 0.0, 12.0}, 26.0, 4.0, 0.0); }

struct CylinderShape {
    Vec3 baseFeet{200.0, 0.0, 0.0};  // due east of the VOR
    double diameter = 10.0;
    double height = 20.0;
    double rotation = 0.0;
    double tilt = 0.0;
    double sectorStart = 0.0;
    double sectorEnd = 0.0;
    int material = 0;
    bool negative = false;
    bool groundPlane = false;
};

CylinderScatterer make(const CylinderShape& s)
{
    return CylinderScatterer(s.baseFeet, s.diameter, s.height, s.rotation, s.tilt, s.sectorStart, s.sectorEnd,
                             s.material, s.negative, s.groundPlane, 0.0);
}

TEST(WallReflection, SteelVinylAndConcreteAtThirtyDegreesAnd113MHz)
{
    struct Row {
        int material;
        double perpendicular, parallel;
    };
    const std::vector<Row> rows = {{0, 0.997, 0.996}, {4, 0.082, 0.054}, {2, 0.356, 0.266}};
    for (const Row& row : rows) {
        const WallReflection r = wallReflection(WallMaterial::fromIndex(row.material), kWallThickness, kOmega113,
                                                std::cos(kPi / 6.0), std::sin(kPi / 6.0));
        EXPECT_NEAR(std::abs(r.perpendicular), row.perpendicular, 0.0005) << row.material;
        EXPECT_NEAR(std::abs(r.parallel), row.parallel, 0.0005) << row.material;
    }
}

TEST(WallReflection, MaterialRowsAndTheirRange)
{
    const WallMaterial steel = WallMaterial::fromIndex(0);
    EXPECT_EQ(steel.permittivity, kVacuumPermittivity * 1.0);
    EXPECT_EQ(steel.permeability, kVacuumPermeability * 2000.0);
    EXPECT_EQ(steel.conductivity, 2e6);
    const WallMaterial soil = WallMaterial::fromIndex(10);
    EXPECT_EQ(soil.permittivity, kVacuumPermittivity * 5.0);
    EXPECT_EQ(soil.conductivity, 0.001);
    EXPECT_THROW(WallMaterial::fromIndex(11), std::out_of_range);
    EXPECT_THROW(WallMaterial::fromIndex(-1), std::out_of_range);
}

TEST(WallReflection, NoTransmittedCosineLeavesTheInterfaceCoefficients)
{
    // eps_r = 1/4 at sin(theta_i) = 1/2 bends the transmitted ray to grazing:
    // cos(theta_t) is exactly 0 and the slab term would divide by it.
    const WallMaterial thin{kVacuumPermittivity / 4.0, kVacuumPermeability, 0.0};
    const WallReflection r = wallReflection(thin, kWallThickness, kOmega113, std::sqrt(0.75), 0.5);
    EXPECT_EQ(r.perpendicular, Complex(1.0, 0.0));
    EXPECT_EQ(r.parallel, Complex(1.0, 0.0));
}

class FacetFactor : public ::testing::Test {
protected:
    const Vec3 normal_ = unitVector({1.0, 0.2, -0.3});
    const Vec3 observer_ = unitVector({-0.6, -0.7, 0.2});
    const WallReflection reflection_ = {Complex(0.7, 0.1), Complex(-0.7, -0.1)};

    Complex at(const Vec3& incidence) const
    {
        const double c = dot(incidence, normal_);
        const Vec3 h = unitVector({incidence.y, -incidence.x, 0.0});
        return facetFactor({normal_, h, incidence, observer_}, c, sinFromCos(c), reflection_);
    }
};

TEST_F(FacetFactor, UnlitOrTurnedAwayFromTheObserverIsZero)
{
    const Vec3 lit = unitVector({1.0, 0.5, -0.2});
    const double c = dot(lit, normal_);
    const Vec3 h = unitVector({lit.y, -lit.x, 0.0});
    EXPECT_NE(facetFactor({normal_, h, lit, observer_}, c, sinFromCos(c), reflection_), Complex(0.0, 0.0));
    EXPECT_EQ(facetFactor({normal_, h, -1.0 * lit, observer_}, -c, sinFromCos(c), reflection_), Complex(0.0, 0.0));
    EXPECT_EQ(facetFactor({normal_, h, lit, observer_}, 0.0, 1.0, reflection_), Complex(0.0, 0.0));
    EXPECT_EQ(facetFactor({normal_, h, lit, -1.0 * observer_}, c, sinFromCos(c), reflection_), Complex(0.0, 0.0));
}

TEST_F(FacetFactor, NormalIncidenceTakesTheLimitFromEverySide)
{
    // cos theta of n with itself may round to just below 1, which leaves a
    // sin^2 of rounding size under A terms of rounding size.
    const Complex limit = at(normal_);
    ASSERT_TRUE(isFinite(limit));
    ASSERT_GT(std::abs(limit), 0.1);
    const Vec3 side = unitVector(cross(normal_, {0.0, 0.0, 1.0}));
    const Vec3 other = cross(normal_, side);
    for (const double offset : {1e-4, 3e-6}) {
        for (const Vec3& off : {side, other, -1.0 * side, unitVector(side + other)}) {
            const Complex near = at(unitVector(normal_ + offset * off));
            EXPECT_LT(std::abs(near - limit), 10.0 * offset * std::abs(limit)) << offset;
        }
    }
}

TEST(ObserverPasses, ImagePassOnlyWithAGroundPlaneAndWeightedByTheGround)
{
    const Vec3 p{40.0, 30.0, 20.0};
    const Vec3 f{10.0, -10.0, 6.0};
    const double zg = 1.0;
    const GroundModel conducting(1);
    const ObserverPasses straight(p, f, zg, false, conducting, kOmega113);
    ASSERT_EQ(straight.end() - straight.begin(), 1);
    EXPECT_EQ(straight.begin()->distance, std::sqrt(30.0 * 30.0 + 40.0 * 40.0 + 14.0 * 14.0));
    EXPECT_EQ(straight.begin()->reflection, Complex(1.0, 0.0));

    const ObserverPasses withImage(p, f, zg, true, conducting, kOmega113);
    ASSERT_EQ(withImage.end() - withImage.begin(), 2);
    const ObserverPass& image = withImage.begin()[1];
    const double imageDistance = std::sqrt(30.0 * 30.0 + 40.0 * 40.0 + 24.0 * 24.0);  // to z = 2 zg - 20
    EXPECT_EQ(image.distance, imageDistance);
    EXPECT_DOUBLE_EQ(image.direction.z, -24.0 / imageDistance);
    EXPECT_EQ(image.reflection, Complex(-1.0, 0.0));
    const ObserverPasses overNothing(p, f, zg, true, GroundModel(0), kOmega113);
    EXPECT_EQ(overNothing.begin()[1].reflection, Complex(0.0, 0.0));
}

TEST(CylinderFrame, SectorsRunClockwiseFromStartToEnd)
{
    struct Row {
        double start, end, arcStart, span;
    };
    const std::vector<Row> rows = {
        {0.0, 0.0, kPi / 2.0, 2.0 * kPi},           // equal ends: the full circle
        {0.0, 90.0, 0.0, kPi / 2.0},                // facets from azimuth 90 back to 0
        {270.0, 90.0, 0.0, (90.0 - 270.0) * kPi / 180.0 + 2.0 * kPi},  // through north
        {180.0, 360.0, kPi / 2.0 - 2.0 * kPi, kPi},
    };
    for (const Row& row : rows) {
        CylinderShape shape;
        shape.sectorStart = row.start;
        shape.sectorEnd = row.end;
        const CylinderScatterer cylinder = make(shape);
        EXPECT_DOUBLE_EQ(cylinder.arcStart(), row.arcStart) << row.start << ".." << row.end;
        EXPECT_DOUBLE_EQ(cylinder.arcSpan(), row.span) << row.start << ".." << row.end;
    }
}

TEST(CylinderFrame, TiltLeansTheAxisTowardsTheRotationBearing)
{
    CylinderShape shape;
    EXPECT_EQ(make(shape).axis().z, 1.0);
    shape.rotation = 90.0;
    shape.tilt = 30.0;
    const Vec3 axis = make(shape).axis();
    EXPECT_NEAR(axis.x, 0.5, 1e-15);
    EXPECT_NEAR(axis.y, 0.0, 1e-15);
    EXPECT_NEAR(axis.z, std::sqrt(3.0) / 2.0, 1e-15);
}

TEST(CylinderMesh, FacetsAndSlicesFollowTheFresnelPatch)
{
    const AntennaSystem vor = conventionalVor();
    const double lambda = vor.wavelength();
    CylinderShape shape;  // base centre 200 ft east, at z = 0
    const double distance = length(0.3048 * shape.baseFeet - vor.position());
    const double a = 10.0 * 0.3048 / 2.0;
    const double patch = std::sqrt((distance - a) * lambda) / 4.0;
    const int arcCount = static_cast<int>(2.0 * kPi * a / patch) + 1;
    const CylinderScatterer::Mesh full = make(shape).mesh(vor.position(), lambda);
    EXPECT_EQ(full.facets, 2 * (arcCount / 2) + 1);
    EXPECT_EQ(full.slices, static_cast<int>(20.0 * 0.3048 / patch) + 1);

    // A thin far cylinder: the full circle still has 3 facets, a quarter 1.
    shape.baseFeet = {3000.0, 0.0, 0.0};
    shape.diameter = 0.1;
    EXPECT_EQ(make(shape).mesh(vor.position(), lambda).facets, 3);
    shape.sectorEnd = 90.0;
    EXPECT_EQ(make(shape).mesh(vor.position(), lambda).facets, 1);
}

TEST(CylinderMesh, PieceCountsOnlyForCountableQuotients)
{
    struct Row {
        double quotient;
        int count;
    };
    const std::vector<Row> rows = {{0.0, 1},     {2.7, 3},    {1e9, 1000000001},        {-0.5, 0},
                                   {3e9, 0},     {HUGE_VAL, 0}, {std::nan(""), 0}};
    for (const Row& row : rows)
        EXPECT_EQ(pieceCount(row.quotient), row.count) << row.quotient;
}

// Within one radius of the counterpoise centre, and at exactly one, the
// patch is that of a tenth of a wavelength: sqrt(0.265303 * 2.65303) / 4 =
// 0.209740 m, trunc(2 pi 1.524 / 0.209740) + 1 = 46, made odd 47 facets, and
// trunc(6.096 / 0.209740) + 1 = 30 slices.
TEST(CylinderMesh, VorWithinOneRadiusCutsAsAtATenthOfAWavelength)
{
    const AntennaSystem vor = conventionalVor();
    const GroundModel ground(2);
    CylinderShape shape;
    for (const double east : {3.0, 5.0}) {
        shape.baseFeet = {east, 0.0, 12.0};
        const CylinderScatterer tank = make(shape);
        EXPECT_EQ(tank.mesh(vor.position(), vor.wavelength()).facets, 47) << east;
        EXPECT_EQ(tank.mesh(vor.position(), vor.wavelength()).slices, 30) << east;
        EXPECT_TRUE(isFinite(tank.scatteredField({500.0, 0.0, 100.0}, vor, ground))) << east;
    }
}

class CylinderField : public ::testing::Test {
protected:
    const AntennaSystem vor_ = conventionalVor();
    const Vec3 observer_{-600.0, 150.0, 120.0};  // west of the VOR

    Complex field(const CylinderShape& shape, const GroundModel& ground) const
    {
        return make(shape).scatteredField(observer_, vor_, ground);
    }
};

TEST_F(CylinderField, NegativeCylinderIsTheExactNegation)
{
    const GroundModel ground(2);
    CylinderShape shape;
    shape.groundPlane = true;
    const Complex positive = field(shape, ground);
    ASSERT_TRUE(isFinite(positive));
    ASSERT_NE(positive, Complex(0.0, 0.0));
    shape.negative = true;
    const Complex negative = field(shape, ground);
    EXPECT_EQ(negative.real(), -positive.real());
    EXPECT_EQ(negative.imag(), -positive.imag());
}

TEST_F(CylinderField, HalfShellFacingAwayFromTheVorAddsNothing)
{
    const GroundModel ground(2);
    CylinderShape shape;
    shape.groundPlane = true;
    shape.sectorStart = 0.0;  // the east half, the VOR lies west
    shape.sectorEnd = 180.0;
    EXPECT_EQ(field(shape, ground), Complex(0.0, 0.0));
    shape.sectorStart = 180.0;  // the west half faces it
    shape.sectorEnd = 360.0;
    EXPECT_NE(field(shape, ground), Complex(0.0, 0.0));
}

TEST_F(CylinderField, GroundPlaneImageVanishesOverGroundNotConsidered)
{
    CylinderShape shape;
    const GroundModel none(0);
    const Complex without = field(shape, none);
    shape.groundPlane = true;
    const Complex with = field(shape, none);
    EXPECT_EQ(with.real(), without.real());
    EXPECT_EQ(with.imag(), without.imag());

    const GroundModel conducting(1);
    shape.groundPlane = false;
    const Complex conductingWithout = field(shape, conducting);
    shape.groundPlane = true;
    EXPECT_GT(std::abs(field(shape, conducting) - conductingWithout), 1e-3 * std::abs(conductingWithout));
}


// A steel tank 200 ft across and 600 ft tall, its centre 800 ft east of the
// VOR, seen by observers 400 m from it at several bistatic angles: the Fresnel
// zone round the specular point is a few tens of metres, so geometric optics
// holds. The field is reflected at Q with R_par (the horizontal field lies in
// the horizontal plane of incidence; a conductor gives it back across the
// ray with +1), spread by the curved wall in the horizontal plane
// (1/rho1 = 1/s1 + 2/(a cos theta)) and as a spherical wave along the axis.
// Rays run nearly level: the tank is centred on the source height; no ground.
class CylinderOptics : public ::testing::Test {
protected:
    const AntennaSystem vor_{1, 113.0, {0.0, 0.0, 0.0}, 10.0, 20.0, 0.0};
    const GroundModel noGround_{0};
    const Vec3 source_ = vor_.selectedPosition();
    const double radius_ = 100.0 * 0.3048;
    const Vec3 centre_{800.0 * 0.3048, 0.0, source_.z};

    CylinderScatterer tank() const
    {
        CylinderShape shape;
        shape.diameter = 200.0;
        shape.height = 600.0;
        shape.baseFeet = {800.0, 0.0, (source_.z - 300.0 * 0.3048) / 0.3048};
        return make(shape);
    }

    Vec3 onWall(double phi, double z) const
    {
        return {centre_.x + radius_ * std::cos(phi), centre_.y + radius_ * std::sin(phi), z};
    }

    // The geometric-optics field at p, whose bearing from the centre is
    // `towardsObserver` radians.
    Complex optics(const CylinderScatterer& wall, const Vec3& p, double towardsObserver) const
    {
        const double towardsSource = std::atan2(source_.y - centre_.y, source_.x - centre_.x);
        // The vertical plane of a straight axis reflects as a mirror does.
        const double zq = source_.z + (p.z - source_.z) * std::hypot(source_.x - centre_.x, source_.y - centre_.y) /
                                          (std::hypot(source_.x - centre_.x, source_.y - centre_.y) +
                                           std::hypot(p.x - centre_.x, p.y - centre_.y));
        // The specular point makes the path source-wall-observer shortest.
        const auto path = [&](double phi) {
            const Vec3 q = onWall(phi, zq);
            return length(q - source_) + length(p - q);
        };
        double lo = towardsObserver;
        double hi = towardsSource;
        for (int i = 0; i < 200; ++i) {
            const double m1 = lo + (hi - lo) * 0.382;
            const double m2 = hi - (hi - lo) * 0.382;
            if (path(m1) < path(m2))
                hi = m2;
            else
                lo = m1;
        }
        const Vec3 q = onWall((lo + hi) / 2.0, zq);
        const double s1 = length(q - source_);
        const double s2 = length(p - q);
        const Vec3 outward = unitVector({q.x - centre_.x, q.y - centre_.y, 0.0});
        const double cosTheta = dot(unitVector(source_ - q), outward);
        const double rho1 = 1.0 / (1.0 / s1 + 2.0 / (radius_ * cosTheta));
        const double spreading = std::sqrt(rho1 / (rho1 + s2) * s1 / (s1 + s2));
        const Complex reflection = wall.wallReflection(vor_.angularFrequency(), cosTheta, sinFromCos(cosTheta)).parallel;
        return reflection * vor_.fieldAt(q, noGround_).direct * spreading * std::polar(1.0, -vor_.waveNumber() * s2);
    }
};

TEST_F(CylinderOptics, LargeSteelCylinderReturnsTheGeometricOpticsField)
{
    const CylinderScatterer wall = tank();
    const double towardsSource = std::atan2(source_.y - centre_.y, source_.x - centre_.x);
    const CylinderScatterer::Mesh cut = wall.mesh(vor_.position(), vor_.wavelength());
    const double sliceHeight = wall.height() / cut.slices;
    // Up to 90 degrees apart the specular point lies 45 degrees or more from
    // the shadow boundary, where the lit surface ends.
    for (const double bistatic : {0.0, 45.0, 90.0}) {
        const double towardsObserver = towardsSource - bistatic * kRadiansPerDegree;
        const Vec3 level = centre_ + (radius_ + 400.0) * Vec3{std::cos(towardsObserver), std::sin(towardsObserver), 0.0};
        // Three observers whose specular points lie evenly across one slice:
        // the slices' sums swing with that place as a plate's patches do.
        // Seen along the axis the wall is a mirror 200 m from the source.
        const double observerMove = sliceHeight * (200.0 + 400.0) / 200.0;
        double sum = 0.0;
        for (int j = 0; j < 3; ++j) {
            const Vec3 p = level + Vec3{0.0, 0.0, observerMove * j / 3.0};
            const Complex expected = optics(wall, p, towardsObserver);
            const Complex field = wall.scatteredField(p, vor_, noGround_);
            const double ratio = std::abs(field) / std::abs(expected);
            EXPECT_NEAR(ratio, 1.0, 0.25) << bistatic << " " << j;
            EXPECT_NEAR(std::arg(field / expected) * kDegreesPerRadian, 0.0, 20.0) << bistatic << " " << j;
            sum += ratio;
        }
        EXPECT_NEAR(sum / 3.0, 1.0, 0.10) << bistatic;
    }
}

}  // namespace
}  // namespace torvane
