/*
 * Tests read_scatterer by serving SP and SW data lines through a CommandHarness, with a NEXT line
 * appended. Each test checks the record, the return code, the exact listing and which deck line
 * remains unread. Cases cover a feet plate with material and tilt, the widened material table, and
 * every units word scaling lengths but never the tilt. They also cover vertical and slanted wires
 * that leave plate fields alone, sign code 2 skipping its second line unparsed, and refusals with
 * their ERROR! text.
 */
#include "scatter/ScattererCommands.h"

#include "run/FenwaveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fenwave {
namespace {

// It becomes settings.carrierWavelength, so "W" scales every length by 8.9.
constexpr double kCarrier = 8.9;   // ft, the unit of "W"

struct ReadResult {
    int rc = -1;
    ScattererRecord record;
    std::string listing;
    std::string nextLine;   // the deck line after the command's data lines
};

// A prefilled `start` record lets a test show which fields the read leaves alone. nextLine reading
// "NEXT" proves exactly the command's data lines were consumed.
ReadResult readCommand(const std::string& code, const std::string& dataLines, ScattererRecord start = {})
{
    test::CommandHarness harness(dataLines + "NEXT\n", code);
    SystemSettings settings;
    settings.carrierWavelength = kCarrier;
    ReadResult r;
    r.record = start;
    r.rc = read_scatterer(harness.context(), settings, r.record);
    r.listing = harness.listing();
    DeckLine line;
    if (harness.context().deck.next(line))
        r.nextLine = line.text;
    return r;
}

TEST(ScattererCommandsTest, PlateInFeetWithMaterialAndTilt)
{
    // Feet, sign 1, facing 1, material 8. The ends (0,0) and (0,100) at z 5 give a horizontal
    // length of 100 and an azimuth of atan2(100, 0), which is pi/2.
    const ReadResult r = readCommand("SP", "F 1 1 8\n0 0 0 100 5 30 10\n");
    ASSERT_EQ(r.rc, 0) << r.listing;
    EXPECT_EQ(r.nextLine, "NEXT");
    EXPECT_EQ(r.record.signCode, 1);
    EXPECT_EQ(r.record.facingOverride, 1);
    EXPECT_DOUBLE_EQ(r.record.end1.z, 5.0);
    EXPECT_DOUBLE_EQ(r.record.end2.z, 5.0);
    EXPECT_DOUBLE_EQ(r.record.end2.y, 100.0);
    EXPECT_DOUBLE_EQ(r.record.horizontalLength, 100.0);
    EXPECT_DOUBLE_EQ(r.record.azimuth, std::atan2(1.0, 0.0));
    EXPECT_DOUBLE_EQ(r.record.plateHeight, 30.0);
    EXPECT_DOUBLE_EQ(r.record.tilt, 10 * 0.017453292519944444);
    // Row 8 holds conductivity 0.002f and relative permittivity 12, widened from float, so the
    // expected values are widened the same way.
    EXPECT_DOUBLE_EQ(r.record.conductivity, static_cast<double>(0.002f));
    EXPECT_DOUBLE_EQ(r.record.permittivity, static_cast<double>(12.0f) * 8.85418781762e-12);
    EXPECT_DOUBLE_EQ(r.record.permeability, 1.25663706143e-6);
}

TEST(ScattererCommandsTest, MaterialTableRowsAreWidenedSinglePrecision)
{
    const Material metal = material(1);
    // Comparing exactly shows each float is widened to double before being multiplied, not rounded
    // again.
    EXPECT_EQ(metal.conductivity, static_cast<double>(3.96e7f));
    EXPECT_EQ(metal.permeability, static_cast<double>(1.00002f) * 1.25663706143e-6);
    EXPECT_EQ(material(0).permeability, 2000.0 * 1.25663706143e-6);
    EXPECT_EQ(material(10).permittivity, 5.0 * 8.85418781762e-12);
}

struct UnitsCase {
    const char* units;
    double factor;
};

class ScattererUnitsTest : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(ScattererUnitsTest, ScaleEveryLengthButNotTheTilt)
{
    const UnitsCase c = GetParam();
    // Ends (1,2) and (3,4) differ by (2,2), so the horizontal length is sqrt(8) times the factor.
    // The 45 in the tilt slot stays in degrees, converted only to radians.
    const ReadResult r = readCommand("SP", std::string(c.units) + " 0 0\n1 2 3 4 5 120 45\n");
    ASSERT_EQ(r.rc, 0) << r.listing;
    EXPECT_DOUBLE_EQ(r.record.end1.x, 1 * c.factor);
    EXPECT_DOUBLE_EQ(r.record.end2.y, 4 * c.factor);
    EXPECT_DOUBLE_EQ(r.record.end1.z, 5 * c.factor);
    EXPECT_DOUBLE_EQ(r.record.plateHeight, 120 * c.factor);
    EXPECT_DOUBLE_EQ(r.record.horizontalLength, std::sqrt(8.0) * c.factor);
    EXPECT_DOUBLE_EQ(r.record.tilt, 45 * 0.017453292519944444);
}

INSTANTIATE_TEST_SUITE_P(Units, ScattererUnitsTest,
                         ::testing::Values(UnitsCase{"F", 1.0}, UnitsCase{"feet", 1.0},
                                           UnitsCase{"I", 0.08333333333333333},
                                           UnitsCase{"m", 3.280839895013123}, UnitsCase{"W", kCarrier}));

TEST(ScattererCommandsTest, InchesGiveTenFootPlate)
{
    // A height of 120 inches times 1/12 gives 10 ft.
    const ReadResult r = readCommand("SP", "I 0 0\n0 0 0 12 0 120 0\n");
    ASSERT_EQ(r.rc, 0);
    EXPECT_DOUBLE_EQ(r.record.plateHeight, 10.0);
}

TEST(ScattererCommandsTest, PlateWithoutMaterialCodeIsMaterialZero)
{
    ScattererRecord start;
    start.conductivity = 99.0;
    // Lowercase "sp" still reads a plate. With no fourth integer the material is row 0, which
    // overwrites the start's conductivity of 99.
    const ReadResult r = readCommand("sp", "M 0 0\n0 0 10 0 0 3 0\n", start);
    ASSERT_EQ(r.rc, 0);
    EXPECT_EQ(r.record.conductivity, material(0).conductivity);
    EXPECT_EQ(r.record.permeability, material(0).permeability);
}

TEST(ScattererCommandsTest, WireGeometryAndUnusedMaterial)
{
    ScattererRecord start;
    start.conductivity = 99.0;
    start.plateHeight = 7.0;
    // The ends (0,0,10) and (0,0,20) give a horizontal length of 0, a tilt of atan2(0, 10) = 0 and
    // a length of 10. Material 9 is ignored for a wire.
    const ReadResult vertical = readCommand("SW", "F 0 0 9\n0 0 0 0 10 20 0.5\n", start);
    ASSERT_EQ(vertical.rc, 0) << vertical.listing;
    EXPECT_EQ(vertical.record.horizontalLength, 0.0);
    EXPECT_EQ(vertical.record.tilt, 0.0);
    EXPECT_EQ(vertical.record.wireLength, 10.0);
    EXPECT_EQ(vertical.record.wireRadius, 0.5);
    EXPECT_EQ(vertical.record.end1.z, 10.0);
    EXPECT_EQ(vertical.record.end2.z, 20.0);
    // A wire keeps what only plates set.
    EXPECT_EQ(vertical.record.conductivity, 99.0);
    EXPECT_EQ(vertical.record.plateHeight, 7.0);

    // In metres the ends differ by (3, 4, 5): the horizontal length is 5 m, the length sqrt(50) m
    // and the tilt 45 degrees, all lengths converted to feet.
    const ReadResult slanted = readCommand("SW", "M 0 0\n0 0 3 4 0 5 0.01\n");
    ASSERT_EQ(slanted.rc, 0);
    EXPECT_DOUBLE_EQ(slanted.record.horizontalLength, 5 * 3.280839895013123);
    EXPECT_DOUBLE_EQ(slanted.record.wireLength, std::sqrt(50.0) * 3.280839895013123);
    EXPECT_DOUBLE_EQ(slanted.record.tilt, std::atan2(5.0, 5.0));
    EXPECT_DOUBLE_EQ(slanted.record.azimuth, std::atan2(4.0, 3.0));
    EXPECT_DOUBLE_EQ(slanted.record.wireRadius, 0.01 * 3.280839895013123);
}

TEST(ScattererCommandsTest, SignCodeTwoConsumesLineTwoUnread)
{
    ScattererRecord start;
    start.end1 = {1, 2, 3};
    // The units word "X" is never checked and the second line is never parsed. The record keeps
    // the start's end1 and prints nothing.
    const ReadResult r = readCommand("SP", "X 2 0 44\nnot numbers at all\n", start);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.listing, "");
    EXPECT_EQ(r.nextLine, "NEXT");
    EXPECT_EQ(r.record.signCode, 2);
    EXPECT_EQ(r.record.end1.y, 2.0);
}

struct RefusalCase {
    const char* code;
    const char* lines;
    const char* listing;
};

class ScattererRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ScattererRefusalTest, WritesItsMessage)
{
    const RefusalCase c = GetParam();
    const ReadResult r = readCommand(c.code, c.lines);
    EXPECT_NE(r.rc, 0);
    EXPECT_EQ(r.listing, c.listing);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ScattererRefusalTest,
    ::testing::Values(
        RefusalCase{"SP", "F 0\n0 0 1 1 0 1 0\n",
                    "ERROR! SP command requires 3 inputs on line 1.\nLast line read:\n\tF 0\n"},
        RefusalCase{"sw", "\n", "ERROR! sw command requires 3 inputs on line 1.\nLast line read:\n\t\n"},
        RefusalCase{"SP", "F 0 0\n0 0 1 1 0 1\n",
                    "ERROR! SP command requires 7 inputs on line 2.\nLast line read:\n\t0 0 1 1 0 1\n"},
        RefusalCase{"SW", "F 0 0\n0 0 1 1 0 1\n",
                    "ERROR! SW command requires 7 inputs on line 2.\nLast line read:\n\t0 0 1 1 0 1\n"},
        RefusalCase{"SP", "yards 0 0\n0 0 1 1 0 1 0\n", "ERROR! Invalid scatterer dimensions units code: yards.\n"},
        RefusalCase{"SW", "Q 1 0\n0 0 1 1 0 1 0\n", "ERROR! Invalid scatterer dimensions units code: Q.\n"},
        RefusalCase{"SP", "F 0 0 11\n0 0 1 1 0 1 0\n", "ERROR! Invalid scatterer material code: 11.\n"},
        RefusalCase{"SP", "F 0 0 -1\n0 0 1 1 0 1 0\n", "ERROR! Invalid scatterer material code: -1.\n"}));

} // namespace
} // namespace fenwave
