/*
 * Unit tests for VorModelInput's setters and factories. Each test builds a fresh model, feeds it
 * records through the setters, and checks three things: the returned result code, the stored
 * record, and what makeSegment or makeScatterer return. Together they show three rules. A rejected
 * value leaves the earlier state in place. Index errors take priority over content errors. The
 * tables only hold records that were actually set.
 */
#include "input/VorModelInput.h"

#include "driver/FlightSegment.h"
#include "run/ResultCodes.h"
#include "scatter/Scatterer.h"

#include <gtest/gtest.h>

namespace torvane {
namespace {

// Returns a scatterer input that passes every check. Only the input type and material vary between
// tests, so changing a single field is enough to make it invalid. The sector values 10..20 show
// which kinds keep their sectors.
ScattererInput plate(int iType = 1, int material = 2)
{
    ScattererInput in;
    in.iType = iType;
    in.range = 500.0;
    in.azimuth = 30.0;
    in.baseHeight = 0.0;
    in.lengthOrDiameter = 100.0;
    in.heightOrDiameter = 40.0;
    in.sectorStart = 10.0;
    in.sectorEnd = 20.0;
    in.materialIndex = material;
    in.groundPlaneFlag = 1;
    return in;
}

TEST(VorModelInput, RejectedVorParametersLeaveTheDefaults)
{
    VorModelInput model;
    // The aggregates fill the fields in declaration order: type, frequency, elevation, north,
    // east, counterpoise radius, counterpoise height, antenna height. The rejected cases are type
    // 0, type 4, radius -1, counterpoise height -0.5 and antenna height -4.
    for (const auto& bad : {VorParameters{0}, VorParameters{4}, VorParameters{1, 110.0, 0, 0, 0, -1.0},
                            VorParameters{1, 110.0, 0, 0, 0, 26.0, -0.5}, VorParameters{1, 110.0, 0, 0, 0, 26.0, 12.0, -4.0}})
        EXPECT_EQ(model.setVorParameters(bad), kResultInvalidInput);
    EXPECT_EQ(model.vorParameters().frequency, 113.0);
    // Zero radius and zero heights are accepted, so the lower bound of 0 is inclusive.
    EXPECT_EQ(model.setVorParameters({3, 110.0, 5.0, 1.0, 2.0, 0.0, 0.0, 0.0}), kResultDone);
    EXPECT_EQ(model.vorParameters().vorType, 3);
    EXPECT_EQ(model.vorParameters().groundElevation, 5.0);
}

TEST(VorModelInput, GroundTypeMustBeZeroToSeven)
{
    VorModelInput model;
    // The valid range is 0..7 inclusive. Rejected values keep the default of 1.
    EXPECT_EQ(model.setGroundType(-1), kResultInvalidInput);
    EXPECT_EQ(model.setGroundType(8), kResultInvalidInput);
    EXPECT_EQ(model.groundType(), 1);
    EXPECT_EQ(model.setGroundType(7), kResultDone);
    EXPECT_EQ(model.groundType(), 7);
}

TEST(VorModelInput, SegmentChecks)
{
    VorModelInput model;
    EXPECT_EQ(model.setSegmentCount(-1), kResultInvalidInput);
    ASSERT_EQ(model.setSegmentCount(2), kResultDone);
    const FlightSegmentRecord radial{kSegmentRadial, 0.0, 1.0, 0.0, 0.0, 5.0, 0.0, 1.0};
    // With a count of 2, only indices 0 and 1 are valid. Both ends of the range return the index
    // code, not kResultInvalidInput.
    EXPECT_EQ(model.setSegment(2, radial), kResultSegmentIndex);
    EXPECT_EQ(model.setSegment(-1, radial), kResultSegmentIndex);
    FlightSegmentRecord badType = radial;
    badType.segmentType = 4;
    EXPECT_EQ(model.setSegment(0, badType), kResultInvalidInput);
    // A step of the wrong sign is kept: its segment simply has no points.
    FlightSegmentRecord backwards = radial;
    backwards.step = -1.0;
    EXPECT_EQ(model.setSegment(0, backwards), kResultDone);
    EXPECT_EQ(model.makeSegment(0)->pointCount(), 0);
    // Index 1 is inside the count but was never set, so it is not in the table yet.
    EXPECT_EQ(model.makeSegment(1), nullptr);
}

TEST(VorModelInput, SegmentWhosePointCountIsBeyondAnIntIsRefused)
{
    VorModelInput model;
    ASSERT_EQ(model.setSegmentCount(1), kResultDone);
    const FlightSegmentRecord tinyStep{kSegmentRadial, 0.0, 1.0, 0.0, 0.0, 100.0, 0.0, 1e-12};
    // A step this small makes the point count overflow an int. The record is refused and nothing
    // is stored, so the factory also returns null.
    EXPECT_EQ(model.setSegment(0, tinyStep), kResultInvalidInput);
    EXPECT_EQ(model.makeSegment(0), nullptr);
}

TEST(VorModelInput, ZeroStepIsKeptAsASegmentWithoutPoints)
{
    // An infinite count (an orbit) and one that is not a number (a radial
    // of zero length) alike.
    VorModelInput model;
    ASSERT_EQ(model.setSegmentCount(2), kResultDone);
    const FlightSegmentRecord zeroOrbitStep{kSegmentOrbital, 0.0, 1.0, 0.0, 90.0, 1.0, 0.0, 0.0};
    const FlightSegmentRecord zeroLengthZeroStep{kSegmentRnav, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
    EXPECT_EQ(model.setSegment(0, zeroOrbitStep), kResultDone);
    EXPECT_EQ(model.setSegment(1, zeroLengthZeroStep), kResultDone);
    for (int i = 0; i < 2; ++i) {
        const auto segment = model.makeSegment(i);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->pointCount(), 0);
    }
}

TEST(VorModelInput, ScattererChecksComeInOrder)
{
    VorModelInput model;
    EXPECT_EQ(model.setScattererCount(-1), kResultInvalidInput);
    ASSERT_EQ(model.setScattererCount(1), kResultDone);
    // Index 1 is past a count of 1, and the index error is reported even though material 11 is
    // also invalid.
    EXPECT_EQ(model.setScatterer(1, plate(1, 11)), kResultScattererIndex);  // index before material
    // Material 11 is refused for a plate, while material 10 is accepted for type 3 below. Material
    // -1 is refused, and types 0 and 5 are refused.
    EXPECT_EQ(model.setScatterer(0, plate(2, 11)), kResultInvalidInput);
    EXPECT_EQ(model.setScatterer(0, plate(4, -1)), kResultInvalidInput);
    EXPECT_EQ(model.setScatterer(0, plate(5)), kResultInvalidInput);
    EXPECT_EQ(model.setScatterer(0, plate(0)), kResultInvalidInput);
    // The unary plus turns each captureless lambda into a function pointer, so the initializer
    // list has one element type.
    for (auto change : {+[](ScattererInput& in) { in.lengthOrDiameter = 0.0; },
                        +[](ScattererInput& in) { in.heightOrDiameter = -1.0; },
                        +[](ScattererInput& in) { in.baseHeight = -0.1; },
                        +[](ScattererInput& in) { in.range = -1.0; }}) {
        ScattererInput in = plate();
        change(in);
        EXPECT_EQ(model.setScatterer(0, in), kResultInvalidInput);
    }
    // A wire's material is not checked; it is stored as 0.
    EXPECT_EQ(model.setScatterer(0, plate(6, 99)), kResultDone);
    EXPECT_EQ(model.scatterer(0).kind, ScattererKind::Wire);
    EXPECT_EQ(model.scatterer(0).material, 0);
}

TEST(VorModelInput, ScattererRecordsByInputType)
{
    VorModelInput model;
    ASSERT_EQ(model.setScattererCount(4), kResultDone);
    ScattererInput negativeCylinder = plate(4, 7);
    // A flag of 2 gives no ground plane, because only a flag of 1 sets groundPlane.
    negativeCylinder.groundPlaneFlag = 2;  // only 1 means a ground plane
    // The input types map as follows: 1 is a positive plate, 2 a negative plate, 3 a positive
    // cylinder and 4 a negative one.
    ASSERT_EQ(model.setScatterer(0, plate(1, 2)), kResultDone);
    ASSERT_EQ(model.setScatterer(1, plate(2, 0)), kResultDone);
    ASSERT_EQ(model.setScatterer(2, plate(3, 10)), kResultDone);
    ASSERT_EQ(model.setScatterer(3, negativeCylinder), kResultDone);

    EXPECT_EQ(model.scatterer(0).kind, ScattererKind::Plate);
    EXPECT_FALSE(model.scatterer(0).negative);
    EXPECT_TRUE(model.scatterer(0).groundPlane);
    EXPECT_EQ(model.scatterer(0).material, 2);
    EXPECT_EQ(model.scatterer(0).sectorEnd, 0.0);  // sectors belong to cylinders
    EXPECT_TRUE(model.scatterer(1).negative);
    EXPECT_EQ(model.scatterer(2).kind, ScattererKind::Cylinder);
    EXPECT_FALSE(model.scatterer(2).negative);
    EXPECT_EQ(model.scatterer(2).sectorEnd, 20.0);
    EXPECT_TRUE(model.scatterer(3).negative);
    EXPECT_FALSE(model.scatterer(3).groundPlane);
    EXPECT_EQ(model.scatterer(3).material, 7);
}

TEST(VorModelInput, NewScattererCountKeepsTheFirstRecords)
{
    VorModelInput model;
    ASSERT_EQ(model.setScattererCount(3), kResultDone);
    for (int i = 0; i < 3; ++i) {
        ScattererInput in = plate();
        in.range = 100.0 * (i + 1);
        ASSERT_EQ(model.setScatterer(i, in), kResultDone);
    }
    // Shrinking the count to 2 drops record 2, and records 0 and 1 keep their values.
    ASSERT_EQ(model.setScattererCount(2), kResultDone);
    EXPECT_EQ(model.scatterer(1).range, 200.0);
    EXPECT_THROW(model.scatterer(2), std::out_of_range);
    // Growing the count back to 5 changes the count only. Record 2 is not restored, and
    // scatterer(2) would still throw.
    ASSERT_EQ(model.setScattererCount(5), kResultDone);
    EXPECT_EQ(model.scattererCount(), 5);
    EXPECT_EQ(model.scatterer(0).range, 100.0);
}

TEST(VorModelInput, FactoriesMakeNothingOutsideTheirTables)
{
    VorModelInput model;
    ASSERT_EQ(model.setScattererCount(1), kResultDone);
    ASSERT_EQ(model.setScatterer(0, plate()), kResultDone);
    EXPECT_NE(model.makeScatterer(0), nullptr);
    EXPECT_EQ(model.makeScatterer(1), nullptr);
    EXPECT_EQ(model.makeScatterer(-1), nullptr);
    // No segment was ever set, so segment index 0 lies outside an empty table.
    EXPECT_EQ(model.makeSegment(0), nullptr);
}

TEST(VorModelInput, ReportSitsBesideTheInputFile)
{
    VorModelInput model;
    // The report path is the directory plus the input name with its last extension replaced by
    // ".txt". Dots in the directory or earlier in the name stay as they are: "a.b.dat" becomes
    // "a.b.txt".
    model.setNames("../runs.v2/", "site.dat", "site.prn");
    EXPECT_EQ(model.reportPath(), "../runs.v2/site.txt");
    model.setNames("", "a.b.dat", "a.b.prn");
    EXPECT_EQ(model.reportPath(), "a.b.txt");
}

}  // namespace
}  // namespace torvane
