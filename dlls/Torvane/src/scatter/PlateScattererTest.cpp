#include "scatter/PlateScatterer.h"

#include "physics/GroundModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace torvane {
namespace {

bool isFinite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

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

PlateScatterer make(const PlateShape& s)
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
        const PlateScatterer plate = make(shape);
        SCOPED_TRACE(::testing::Message() << "rotation " << row.rotation << " tilt " << row.tilt);
        expectNear(plate.edgeDirection(), row.edge);
        expectNear(plate.normal(), row.normal);
        expectNear(plate.upDirection(), row.up);
        expectNear(cross(plate.upDirection(), plate.edgeDirection()), plate.normal());
    }
    const PlateScatterer plate = make(PlateShape{});
    expectNear(plate.firstCorner(), {30.48, 1.524, 1.524});
    expectNear(plate.secondCorner(), {30.48, -1.524, 1.524});
}

class PlateField : public ::testing::Test {
protected:
    // Counterpoise on the ground and sources 10 ft up, so that the single
    // patch of the default plate (centre 10 ft up) is lit head-on.
    const AntennaSystem vor_{1, 113.0, {0.0, 0.0, 0.0}, 26.0, 10.0, 0.0};
    const Vec3 west_{-300.0, 50.0, 100.0};

    Complex field(const PlateShape& shape, const Vec3& p, const GroundModel& ground) const
    {
        return make(shape).scatteredField(p, vor_, ground);
    }
};

TEST_F(PlateField, PatchSizeComesFromTheBottomEdgeOnly)
{
    const double lambda = vor_.wavelength();
    PlateShape shape;
    const PlateScatterer::Mesh small = make(shape).mesh(vor_.position(), lambda);
    EXPECT_EQ(small.alongEdge, 1);
    EXPECT_EQ(small.up, 1);

    // The nearest bottom point is the edge centre, (100, 0, 5) ft from the origin.
    const double patch = std::sqrt(std::hypot(30.48, 1.524) * lambda) / 2.5;
    for (const double height : {40.0, 400.0}) {
        shape.length = 60.0;
        shape.height = height;
        const PlateScatterer::Mesh tall = make(shape).mesh(vor_.position(), lambda);
        EXPECT_EQ(tall.alongEdge, static_cast<int>(60.0 * 0.3048 / patch) + 1) << height;
        EXPECT_EQ(tall.up, static_cast<int>(height * 0.3048 / patch) + 1) << height;
    }
}

TEST_F(PlateField, NoPatchLengthOrNoCountGivesNoField)
{
    PlateShape corner;
    corner.referenceFeet = {0.0, 0.0, 0.0};  // bottom edge centre on the counterpoise centre
    PlateShape endless;
    endless.length = HUGE_VAL;
    for (const PlateShape& shape : {corner, endless}) {
        EXPECT_EQ(make(shape).mesh(vor_.position(), vor_.wavelength()).alongEdge, 0);
        EXPECT_EQ(field(shape, west_, GroundModel(2)), Complex(0.0, 0.0));
    }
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
    const Vec3 centre = make(shape).position() + (10.0 * 0.3048 / 2.0) * make(shape).upDirection();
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

}  // namespace
}  // namespace torvane
