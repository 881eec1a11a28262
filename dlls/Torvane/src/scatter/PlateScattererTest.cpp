#include "scatter/PlateScatterer.h"

#include "physics/GroundModel.h"
#include "run/TorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvane {
namespace {

using test::isFinite;

struct PlateShape {
    Vec3 referenceFeet{100.0, 0.0, 5.0};  // bottom edge centre, due east of the VOR
    double length = 10.0;
    double height = 10.0;
    double rotation = 0.0;  // front face looks west, towards the VOR
    double tilt = 0.0;
    int material = 1;
    bool negative = false;
    bool groundPlane = false;
};

PlateScatterer makePlate(const PlateShape& s)
{
    return PlateScatterer(s.referenceFeet, s.length, s.height, s.rotation, s.tilt, s.material, s.negative,
                          s.groundPlane, 0.0);
}

void expectNear(const Vec3& actual, const Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-15);
    EXPECT_NEAR(actual.y, expected.y, 1e-15);
    EXPECT_NEAR(actual.z, expected.z, 1e-15);
}

TEST(PlateFrame, RotationAndTiltTurnTheFrontFace)
{
    struct Row {
        double rotation, tilt;
        Vec3 edge, normal, up;
    };
    const std::vector<Row> rows = {
        {0.0, 0.0, {0.0, -1.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}},    // runs south, front looks west
        {90.0, 0.0, {-1.0, 0.0, 0.0}, {0.0, -1.0, 0.0}, {0.0, 0.0, 1.0}},  // front looks north
        {0.0, 90.0, {0.0, -1.0, 0.0}, {0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}},  // lies flat, front face up
    };
    for (const Row& row : rows) {
        PlateShape shape;
        shape.rotation = row.rotation;
        shape.tilt = row.tilt;
        const PlateScatterer plate = makePlate(shape);
        SCOPED_TRACE(::testing::Message() << "rotation " << row.rotation << " tilt " << row.tilt);
        expectNear(plate.edgeDirection(), row.edge);
        expectNear(plate.normal(), row.normal);
        expectNear(plate.upDirection(), row.up);
        expectNear(cross(plate.upDirection(), plate.edgeDirection()), plate.normal());
    }
    const PlateScatterer plate = makePlate(PlateShape{});
    expectNear(plate.firstCorner(), {30.48, 1.524, 1.524});
    expectNear(plate.secondCorner(), {30.48, -1.524, 1.524});
}

class PlateField : public ::testing::Test {
protected:
    // Counterpoise on the ground and sources 10 ft up, so that the single
    // patch of the default plate (centre 10 ft up) is lit head-on.
    const AntennaSystem vor_{1, 113.0, {0.0, 0.0, 0.0}, 26.0, 4.0, 0.0};
    const Vec3 west_{-300.0, 50.0, 100.0};

    Complex field(const PlateShape& shape, const Vec3& p, const GroundModel& ground) const
    {
        return makePlate(shape).scatteredField(p, vor_, ground);
    }
};

TEST_F(PlateField, PatchSizeComesFromTheBottomEdgeOnly)
{
    const double lambda = vor_.wavelength();
    PlateShape shape;
    const PlateScatterer::Mesh small = makePlate(shape).mesh(vor_.position(), lambda);
    EXPECT_EQ(small.alongEdge, 1);
    EXPECT_EQ(small.up, 1);

    // The nearest bottom point is the edge centre, (100, 0, 5) ft from the origin.
    const double patch = std::sqrt(std::hypot(30.48, 1.524) * lambda) / 2.5;
    for (const double height : {40.0, 400.0}) {
        shape.length = 60.0;
        shape.height = height;
        const PlateScatterer::Mesh tall = makePlate(shape).mesh(vor_.position(), lambda);
        EXPECT_EQ(tall.alongEdge, static_cast<int>(60.0 * 0.3048 / patch) + 1) << height;
        EXPECT_EQ(tall.up, static_cast<int>(height * 0.3048 / patch) + 1) << height;
    }
}

TEST_F(PlateField, NoPatchCountGivesNoFieldAndTheCentreATenthOfAWavelength)
{
    PlateShape endless;
    endless.length = HUGE_VAL;
    EXPECT_EQ(makePlate(endless).mesh(vor_.position(), vor_.wavelength()).alongEdge, 0);
    EXPECT_EQ(field(endless, west_, GroundModel(2)), Complex(0.0, 0.0));

    // Bottom edge centre on the counterpoise centre: patches of
    // sqrt(0.265303 * 2.65303) / 2.5 = 0.335585 m, trunc(3.048 / 0.335585) + 1
    // = 10 each way.
    PlateShape corner;
    corner.referenceFeet = {0.0, 0.0, 0.0};
    const PlateScatterer::Mesh mesh = makePlate(corner).mesh(vor_.position(), vor_.wavelength());
    EXPECT_EQ(mesh.alongEdge, 10);
    EXPECT_EQ(mesh.up, 10);
    EXPECT_TRUE(isFinite(field(corner, west_, GroundModel(2))));
}

TEST_F(PlateField, NormalIncidenceIsFiniteAndMatchesItsNeighbourhood)
{
    const GroundModel ground(2);
    PlateShape shape;
    shape.groundPlane = true;
    const Complex headOn = field(shape, west_, ground);
    ASSERT_TRUE(isFinite(headOn));
    ASSERT_NE(headOn, Complex(0.0, 0.0));
    // Off by 0.01 ft the general form holds (sin ~ 1e-4); the field moves
    // by about that much and the phase of the shift.
    for (const double offset : {0.01, 1e-6}) {
        for (const Vec3& nudge : {Vec3{0.0, offset, 0.0}, Vec3{0.0, 0.0, offset}}) {
            shape.referenceFeet = PlateShape{}.referenceFeet + nudge;
            EXPECT_LT(std::abs(field(shape, west_, ground) - headOn), offset * std::abs(headOn)) << offset;
        }
    }
}

TEST_F(PlateField, ObserverOnThePatchCentreLeavesOutOnlyThatPass)
{
    const GroundModel ground(2);
    PlateShape shape;  // one patch, centred at (100, 0, 10) ft
    shape.rotation = 10.0;
    const Vec3 centre = makePlate(shape).position() + (10.0 * 0.3048 / 2.0) * makePlate(shape).upDirection();
    EXPECT_EQ(field(shape, centre, ground), Complex(0.0, 0.0));
    shape.groundPlane = true;  // the image pass still sees it from below the ground
    const Complex image = field(shape, centre, ground);
    EXPECT_TRUE(isFinite(image));
}

TEST_F(PlateField, OnlyTheFrontFaceReflects)
{
    const GroundModel ground(2);
    PlateShape shape;
    shape.groundPlane = true;
    shape.rotation = 30.0;
    EXPECT_NE(field(shape, west_, ground), Complex(0.0, 0.0));
    EXPECT_EQ(field(shape, {600.0, -20.0, 100.0}, ground), Complex(0.0, 0.0));  // observer behind
    shape.rotation = 210.0;                                                     // source behind
    EXPECT_EQ(field(shape, west_, ground), Complex(0.0, 0.0));
}

TEST_F(PlateField, NegativeRectangleIsTheExactNegation)
{
    const GroundModel ground(2);
    PlateShape shape;
    shape.rotation = 20.0;
    shape.length = 80.0;
    shape.height = 30.0;
    shape.groundPlane = true;
    const Complex positive = field(shape, west_, ground);
    ASSERT_NE(positive, Complex(0.0, 0.0));
    shape.negative = true;
    const Complex negative = field(shape, west_, ground);
    EXPECT_EQ(negative.real(), -positive.real());
    EXPECT_EQ(negative.imag(), -positive.imag());
}

TEST_F(PlateField, GroundPlaneImageVanishesOverGroundNotConsidered)
{
    PlateShape shape;
    shape.rotation = 20.0;
    const GroundModel none(0);
    const Complex without = field(shape, west_, none);
    const GroundModel conducting(1);
    const Complex conductingWithout = field(shape, west_, conducting);
    shape.groundPlane = true;
    EXPECT_EQ(field(shape, west_, none), without);
    EXPECT_GT(std::abs(field(shape, west_, conducting) - conductingWithout), 1e-3 * std::abs(conductingWithout));
}


// A large steel wall acts as a mirror: at observers in front of it the field
// is that of the VOR's image, which is the VOR's own field at the observer's
// mirror point, reflected as the wall reflects the horizontal field at the
// specular point. Observers stand 400 m from the specular point; the walls'
// edges lie several Fresnel zones from it. No ground, so only the wall reflects.
struct MirrorCase {
    const char* name;
    PlateShape wall;
    double elevation;  // degrees: of the ray from the VOR to the specular point
    double antennaHeight;  // feet: the counterpoise's lobe varies slowly there
};

void PrintTo(const MirrorCase& c, std::ostream* os) { *os << c.name; }

// 950 ft wide and 920 ft tall, 1000 ft east, leaning 10 degrees towards the
// VOR: the ray that meets it 20 degrees up comes back level.
PlateShape leaningWall()
{
    PlateShape shape;
    shape.referenceFeet = {1000.0, 0.0, 0.0};
    shape.length = 950.0;
    shape.height = 920.0;
    shape.tilt = -10.0;
    shape.material = 0;
    return shape;
}

// Upright, 656 ft east and 489 ft up: the ray that meets it 60 degrees up
// goes on upwards at 60 degrees.
PlateShape highWall()
{
    PlateShape shape;
    shape.referenceFeet = {656.0, 0.0, 489.0};
    shape.length = 950.0;
    shape.height = 1300.0;
    shape.material = 0;
    return shape;
}

// The observer mirrored in the plane of the plate.
Vec3 mirrored(const PlateScatterer& plate, const Vec3& p)
{
    const Vec3& n = plate.normal();
    return p - (2.0 * dot(p - plate.firstCorner(), n)) * n;
}

// Nine observers from `first` on, moved along the plate so that the specular
// point takes three evenly spaced places across one patch along the bottom
// edge, and three across one patch up the plate: the patch sums swing about
// 14% with that place.
std::vector<Vec3> observersAround(const PlateScatterer& plate, const AntennaSystem& vor, const Vec3& first)
{
    const Vec3& n = plate.normal();
    // The specular point moves by this share of an observer's move along the plate.
    const double sourceSide = std::fabs(dot(vor.selectedPosition() - plate.firstCorner(), n));
    const double share = sourceSide / (sourceSide + std::fabs(dot(first - plate.firstCorner(), n)));
    const PlateScatterer::Mesh cut = plate.mesh(vor.position(), vor.wavelength());
    const double patchWidth = plate.edgeLength() / cut.alongEdge;
    const double patchHeight = plate.height() / cut.up;
    std::vector<Vec3> points;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            points.push_back(first + (patchWidth * i / 3.0 / share) * plate.edgeDirection() +
                             (patchHeight * j / 3.0 / share) * plate.upDirection());
    return points;
}

class PlateMirror : public ::testing::TestWithParam<MirrorCase> {
protected:
    static constexpr int kObservers = 9;
    const AntennaSystem vor_{1, 113.0, {0.0, 0.0, 0.0}, 26.0, GetParam().antennaHeight, 0.0};
    const GroundModel noGround_{0};

    // R_perp is -1 for a conductor, whose image gives back the horizontal
    // field across each ray with +1.
    Complex imageField(const PlateScatterer& plate, const Vec3& p) const
    {
        const Vec3 image = mirrored(plate, p);
        const Vec3 incidence = unitVector(image - vor_.selectedPosition());
        const double c = dot(incidence, plate.normal());
        const WallReflection r = plate.wallReflection(vor_.angularFrequency(), c, sinFromCos(c));
        return -r.perpendicular * vor_.fieldAt(image, noGround_).direct;
    }

    std::vector<Vec3> observers(const PlateScatterer& plate) const
    {
        const Vec3 source = vor_.selectedPosition();
        const double up = GetParam().elevation * kRadiansPerDegree;
        const Vec3 ray{std::cos(up), 0.0, std::sin(up)};
        const Vec3& n = plate.normal();
        const Vec3 specular = source + (dot(plate.firstCorner() - source, n) / dot(ray, n)) * ray;
        const Vec3 reflected = ray - (2.0 * dot(ray, n)) * n;
        return observersAround(plate, vor_, specular + 400.0 * reflected);
    }
};

TEST_P(PlateMirror, LargeWallReflectsTheImageOfTheVor)
{
    const PlateScatterer plate = makePlate(GetParam().wall);
    double sum = 0.0;
    for (const Vec3& p : observers(plate)) {
        const Complex expected = imageField(plate, p);
        const Complex field = plate.scatteredField(p, vor_, noGround_);
        const double ratio = std::abs(field) / std::abs(expected);
        EXPECT_NEAR(ratio, 1.0, 0.25) << p.y << " " << p.z;
        EXPECT_NEAR(std::arg(field / expected) * kDegreesPerRadian, 0.0, 20.0) << p.y << " " << p.z;
        sum += ratio;
    }
    EXPECT_NEAR(sum / kObservers, 1.0, 0.10);
}

TEST_P(PlateMirror, LowerAndUpperHalvesAddUpToTheWholeWall)
{
    const PlateScatterer whole = makePlate(GetParam().wall);
    PlateShape lower = GetParam().wall;
    lower.height = GetParam().wall.height / 2.0;
    PlateShape upper = lower;
    upper.referenceFeet = lower.referenceFeet + lower.height * whole.upDirection();
    // Halves with patch rows of their own: the wall's rows do not split evenly.
    const int wholeRows = whole.mesh(vor_.position(), vor_.wavelength()).up;
    ASSERT_NE(wholeRows, makePlate(lower).mesh(vor_.position(), vor_.wavelength()).up +
                             makePlate(upper).mesh(vor_.position(), vor_.wavelength()).up);
    double wholeSum = 0.0;
    double halvesSum = 0.0;
    for (const Vec3& p : observers(whole)) {
        wholeSum += std::abs(whole.scatteredField(p, vor_, noGround_));
        halvesSum += std::abs(makePlate(lower).scatteredField(p, vor_, noGround_) +
                              makePlate(upper).scatteredField(p, vor_, noGround_));
    }
    EXPECT_NEAR(halvesSum / wholeSum, 1.0, 0.05);
}

// A 2.5 ft antenna height puts the top of the counterpoise's lobe near 60 degrees.
INSTANTIATE_TEST_SUITE_P(Walls, PlateMirror,
                         ::testing::Values(MirrorCase{"LeaningLitFromTwentyDegrees", leaningWall(), 20.0, 4.0},
                                           MirrorCase{"UprightLitFromSixtyDegrees", highWall(), 60.0, 2.5}),
                         [](const ::testing::TestParamInfo<MirrorCase>& info) { return std::string(info.param.name); });

// An upright steel wall standing on a conducting ground, with its ground
// plane: with its image below the ground it forms one mirror twice as tall,
// lit by the VOR and by the VOR's image. The field is then the VOR's field
// with its ground reflection at the observer's mirror point. Observers 60 m
// up and 400 m in front: every specular point lies well inside that mirror.
TEST(PlateOnGround, WallAndGroundReflectTheVorAndItsImage)
{
    const AntennaSystem vor(1, 113.0, {0.0, 0.0, 0.0}, 26.0, 4.0, 0.0);
    const GroundModel conducting(1);
    PlateShape shape;
    shape.referenceFeet = {1000.0, 0.0, 0.0};
    shape.length = 950.0;
    shape.height = 950.0;
    shape.material = 0;
    shape.groundPlane = true;
    const PlateScatterer plate = makePlate(shape);
    double sum = 0.0;
    for (const Vec3& p : observersAround(plate, vor, {-100.0, 0.0, 60.0})) {
        const Vec3 image = mirrored(plate, p);
        const Vec3 incidence = unitVector(image - vor.selectedPosition());
        const double c = dot(incidence, plate.normal());
        const IncidentField mirror = vor.fieldAt(image, conducting);
        const Complex expected = -plate.wallReflection(vor.angularFrequency(), c, sinFromCos(c)).perpendicular *
                                 (mirror.direct + mirror.reflected);
        const Complex field = plate.scatteredField(p, vor, conducting);
        const double ratio = std::abs(field) / std::abs(expected);
        EXPECT_NEAR(ratio, 1.0, 0.25) << p.y << " " << p.z;
        EXPECT_NEAR(std::arg(field / expected) * kDegreesPerRadian, 0.0, 20.0) << p.y << " " << p.z;
        sum += ratio;
    }
    EXPECT_NEAR(sum / 9.0, 1.0, 0.10);
}

}  // namespace
}  // namespace torvane
