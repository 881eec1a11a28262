/*
 * Exercises the SY and CO/CL readers and read_pattern through CommandHarness, which supplies a
 * deck string as command lines and captures what the readers write to the listing. Success tests
 * check derived wavelengths, positions, currents and completed pattern tables. A parameterized
 * table checks the exact text of each listed error and that a failing command leaves the element
 * count at 0. A last test checks that RandomSource repeats for a seed and that gauss_random
 * returns its deviates in pairs.
 */
#include "fields/ArrayCommands.h"

#include "run/FenwaveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fenwave {
namespace {

using test::CommandHarness;

// 8 kHz gives x = 4, inside the flat band, so the capture weight is exactly 1.
TEST(SystemCommandTest, CaptureEffectWavelengths)
{
    AntennaSystem system;
    CommandHarness harness("L C A G\n110.1 8\n", "SY");
    ASSERT_EQ(read_system(harness.context(), system), 0) << harness.listing();
    const double f = 110.1 * 1000000.0;
    const double h = 8 * 1000.0 * 0.5;
    EXPECT_DOUBLE_EQ(system.arrays[0].wavelength, kSpeedOfLight / (f + h));
    EXPECT_DOUBLE_EQ(system.arrays[1].wavelength, kSpeedOfLight / (f - h));
    EXPECT_DOUBLE_EQ(system.settings.carrierWavelength, kSpeedOfLight / f);
    EXPECT_DOUBLE_EQ(system.arrays[1].wavenumber, kTwoPi / system.arrays[1].wavelength);
    EXPECT_EQ(system.settings.captureWeight, 1.0);
    EXPECT_EQ(system.settings.captureFlag, 1);
    EXPECT_EQ(system.settings.systemType, 'L');
    EXPECT_EQ(system.settings.groundPlane, 'G');
}

// Takes one separation from each band of captureWeight, plus a negative separation that lands on
// the floor.
TEST(SystemCommandTest, CaptureWeightBySeparation)
{
    EXPECT_EQ(captureWeight(8), 1.0);
    EXPECT_DOUBLE_EQ(captureWeight(20), 1.25 - 0.05 * 10);
    EXPECT_DOUBLE_EQ(captureWeight(20), 0.75);
    EXPECT_DOUBLE_EQ(captureWeight(60), 0.7775 - 0.0185 * 30);
    EXPECT_DOUBLE_EQ(captureWeight(60), 0.2225);
    EXPECT_EQ(captureWeight(84), 0.001);
    EXPECT_EQ(captureWeight(-200), 0.001);
}

// The preset array 1 wavelength and captureWeight show that the single-frequency path leaves them
// alone; lower-case codes are accepted.
TEST(SystemCommandTest, LowerCaseWordsAndSingleFrequency)
{
    AntennaSystem system;
    system.settings.captureWeight = 0.5;
    system.arrays[1].wavelength = 7.0;
    CommandHarness harness("l s n f\n110.1\n", "SY");
    ASSERT_EQ(read_system(harness.context(), system), 0) << harness.listing();
    EXPECT_EQ(system.settings.captureFlag, 0);
    EXPECT_EQ(system.settings.farField, 'N');
    EXPECT_EQ(system.settings.groundPlane, 'F');
    EXPECT_DOUBLE_EQ(system.arrays[0].wavelength, kSpeedOfLight / (110.1 * 1000000.0));
    EXPECT_EQ(system.arrays[0].wavelength, system.settings.carrierWavelength);
    EXPECT_EQ(system.arrays[1].wavelength, 7.0);
    EXPECT_EQ(system.settings.captureWeight, 0.5);
}

struct ErrorCase {
    const char* name;
    const char* code;
    const char* deck;
    const char* listing;
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReaderErrorTest : public ::testing::TestWithParam<ErrorCase> {};

// The command code picks the reader. Array 0 starts empty and every case fails, so its count must
// stay 0.
TEST_P(ReaderErrorTest, WritesItsErrorLines)
{
    AntennaSystem system;
    system.settings.carrierWavelength = 8.9;
    RandomSource random;
    CommandHarness harness(GetParam().deck, GetParam().code);
    const int rc = std::string(GetParam().code) == "SY" ? read_system(harness.context(), system)
                                                         : read_array(harness.context(), system, 0, random);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(harness.listing(), GetParam().listing);
    EXPECT_EQ(system.arrays[0].elementCount, 0);
}

const ErrorCase readerErrors[] = {
    {"SyTooFewWords", "SY", "L S A\n", "ERROR! SY command requires 4 inputs on line 1.\nLast line read:\n\tL S A\n"},
    {"SySystemType", "SY", "X C A G\n1 2\n", "ERROR! Unknown system type: X\n"},
    {"SyFrequencyType", "SY", "G q A G\n1\n", "ERROR! Unknown ILS frequency type: Q.\n"},
    {"SyFarField", "SY", "G C z G\n1 2\n", "ERROR! Unknown far-field code: z.\n"},
    {"SyGroundPlane", "SY", "G C A w\n1 2\n", "ERROR! Unknown ground plane code: w.\n"},
    {"SyCaptureNeedsTwo", "SY", "L C A G\n110.1\n",
     "ERROR! SY command requires 2 inputs on line 2.\nLast line read:\n\t110.1\n"},
    {"SySingleNeedsOne", "SY", "L S A G\n\n", "ERROR! SY command requires 1 inputs on line 2.\nLast line read:\n\t\n"},
    {"SyZeroFrequency", "SY", "L S A G\n0\n", "ERROR! Invalid ILS frequency: 0 MHz.\n"},
    {"CoTooFewOnLine1", "co", "2 F M\n", "ERROR! co command requires 4 inputs on line 1.\nLast line read:\n\t2 F M\n"},
    {"CoTooMany", "CO", "81 F M D\n", "ERROR! 81 is too many array elements.  Limit: 80\n"},
    {"CoNone", "CO", "0 F M D\n", "ERROR! 0 is too few array elements.  Minimum: 1\n"},
    {"CoSpacing", "CO", "1 Y M D\n", "ERROR! Unknown antenna spacing units code: Y.\n"},
    {"CoAmplitude", "CO", "1 F x D\n", "ERROR! Unknown antenna amplitude units code: x\n"},
    {"CoPhase", "CO", "1 F M q\n", "ERROR! Unknown antenna phase units code: q\n"},
    {"CoPlacement", "CO", "1 F M D\n0 0 0\n",
     "ERROR! CO command requires 4 inputs on line 2.\nLast line read:\n\t0 0 0\n"},
    {"CoErrorFlag", "CO", "1 F M D\n0 0 0 0 2\n", "ERROR! Invalid random DU error flag: 2\n"},
    {"CoElementLine", "CO", "2 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\nE2    0 1 0 1 0\n",
     "ERROR! CO command requires 7 inputs on line 4.\nLast line read:\n\tE2    0 1 0 1 0\n"},
    {"CoPatternLine", "CO", "1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\nF\n",
     "ERROR! CO command requires 2 inputs on line 4.\nLast line read:\n\tF\n"},
    {"CoNumericPatternLine", "CO", "1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\n19 0\n",
     "ERROR! CO command requires 3 inputs on line 4.\nLast line read:\n\t19 0\n"},
    {"CoPatternCode", "CO", "1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\nQuad 0\n",
     "ERROR! Unrecognized antenna code: Quad\n"},
    {"CoPatternUnits", "CO", "1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\n3 0 X\n1 1 1\n",
     "ERROR! Unknown radiation pattern units code: X\n"},
    {"CoPatternTooMany", "CO", "1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\n-362 0 M\n",
     "ERROR! 362 is too many radiation pattern points. Limit: 361\n"},
    {"CoPatternMostNegativeCount", "CO", "1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\n-2147483648 0 M\n",
     "ERROR! 2147483648 is too many radiation pattern points. Limit: 361\n"},
    {"CoPatternNone", "CO", "1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\n0 0 M\n",
     "ERROR! Number of radiation pattern points is 0.\n"},
    {"CoPatternShort", "CO", "1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0 0\n3 0 M\n1 1\n",
     "ERROR! CO command requires 3 inputs on line 5.\nLast line read:\n\t1 1\n"},
};

// Each case is named after its name field, for example
// Messages/ReaderErrorTest.WritesItsErrorLines/CoTooMany.
INSTANTIATE_TEST_SUITE_P(Messages, ReaderErrorTest, ::testing::ValuesIn(readerErrors),
                         [](const auto& info) { return std::string(info.param.name); });

class ArrayCommandTest : public ::testing::Test {
protected:
    // Each call uses a fresh harness, coded CO for array 0 and CL otherwise, and keeps the listing
    // for failure messages; system persists between calls.
    int read(const std::string& deck, int array = 0)
    {
        CommandHarness harness(deck, array == 0 ? "CO" : "CL");
        const int rc = read_array(harness.context(), system, array, random);
        listing = harness.listing();
        return rc;
    }

    // Element i sits at x = i with unit CSB and SBO at phase 0. The label E<i> plus four spaces is
    // at least six characters, so the reader's six-character skip lands before the numbers.
    static std::string elements(int count, char spacing = 'F')
    {
        std::string deck = std::to_string(count) + " " + spacing + " M D\n0 0 0 0\n";
        for (int i = 0; i < count; ++i)
            deck += "E" + std::to_string(i) + "    " + std::to_string(i) + " 0 0 1 0 1 0\n";
        return deck;
    }

    AntennaSystem system;
    RandomSource random;
    std::string listing;
};

TEST_F(ArrayCommandTest, EightyElementsAreAccepted)
{
    // Wavenumber 1 makes the Rayleigh distance aperture² / π. Elements at 0 to 79 give an aperture
    // of 79 and a phase centre of 39.5.
    system.arrays[0].wavenumber = 1.0;
    ASSERT_EQ(read(elements(80) + "D 0\n"), 0) << listing;
    EXPECT_EQ(system.arrays[0].elementCount, 80);
    EXPECT_DOUBLE_EQ(system.arrays[0].phaseCentre.x, 79.0 / 2);
    EXPECT_DOUBLE_EQ(system.settings.largestRayleighDistance, 79.0 * 79.0 * 1.0 / kPi);
}

TEST_F(ArrayCommandTest, SbosOfLocalizerAreTurnedAQuarter)
{
    // CSB 2 and SBO 3, both at phase 0 degrees.
    const std::string deck = "1 F M D\n0 0 0 0\nE1    0 0 0 2 0 3 0\nD 0\n";
    system.settings.systemType = 'L';
    ASSERT_EQ(read(deck), 0) << listing;
    EXPECT_EQ(system.arrays[0].csb[0], Complex(2, 0));
    // The quarter-turn constant is a rounded π/2, so the real part is only close to zero.
    EXPECT_NEAR(system.arrays[0].sbo[0].real(), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(system.arrays[0].sbo[0].imag(), 3.0);

    system.settings.systemType = 'G';
    ASSERT_EQ(read(deck), 0) << listing;
    EXPECT_EQ(system.arrays[0].sbo[0], Complex(3, 0));
}

TEST_F(ArrayCommandTest, UnitsOffsetsAndRotation)
{
    system.settings.systemType = 'G';
    system.settings.carrierWavelength = 8.5;
    // Wavelength spacing, decibels and radians; rotated by 90 degrees.
    ASSERT_EQ(read("1 W D R\n100 200 10 90\nE1    1 0 2 20 3.14159265358979 -6 0\nD 0\n"), 0) << listing;
    // Trace: rotated (1, 0) becomes (0, 1), so x = 0·8.5 + 100, y = 1·8.5 + 200 and z = 2·8.5 +
    // 10. CSB of 20 dB at π radians is 10 at 180 degrees, giving a real part of -10.
    const Vec3& p = system.arrays[0].elements[0];
    EXPECT_NEAR(p.x, 100.0, 1e-12);
    EXPECT_DOUBLE_EQ(p.y, 8.5 + 200.0);
    EXPECT_DOUBLE_EQ(p.z, 2 * 8.5 + 10.0);
    EXPECT_NEAR(system.arrays[0].csb[0].real(), -10.0, 1e-9);
    EXPECT_DOUBLE_EQ(std::abs(system.arrays[0].sbo[0]), std::pow(10.0, -6.0 / 20.0));
    EXPECT_EQ(system.arrays[0].offsetX, 100.0);
    EXPECT_DOUBLE_EQ(system.patterns[0].orientation, 90 * kDegree);
}

TEST_F(ArrayCommandTest, RandomErrorsDisturbTheCurrents)
{
    system.settings.systemType = 'G';
    // The trailing 1 seeds from the clock, so the test can only check that the current changed and
    // stayed finite.
    ASSERT_EQ(read("1 F M D\n0 0 0 0 1\nE1    0 0 0 1 0 1 0\nD 0\n"), 0) << listing;
    EXPECT_NE(system.arrays[0].csb[0], Complex(1, 0));
    EXPECT_TRUE(std::isfinite(std::abs(system.arrays[0].csb[0])));
}

TEST_F(ArrayCommandTest, FailedCommandKeepsItsEarlierCount)
{
    ASSERT_EQ(read(elements(2) + "D 0\n"), 0);
    // The second command reads three elements, then fails on the pattern code Z.
    EXPECT_NE(read(elements(3) + "Z 0\n"), 0);
    EXPECT_EQ(system.arrays[0].elementCount, 2);
}

class PatternCommandTest : public ::testing::Test {
protected:
    // Passes line number 3, which only affects error text; the test fails unless the read
    // succeeds.
    PatternRecord read(const std::string& deck, double rotation = 0.0)
    {
        CommandHarness harness(deck);
        PatternRecord pattern;
        EXPECT_EQ(read_pattern(harness.context(), pattern, 3, rotation), 0) << harness.listing();
        return pattern;
    }

    // A completed table runs from -180 to 180, with angles mirrored in sign and values mirrored
    // unchanged.
    static void expectSymmetricCircle(const PatternRecord& p)
    {
        ASSERT_GT(p.pointCount, 2);
        EXPECT_EQ(p.angles[0], -180.0);
        EXPECT_EQ(p.angles[p.pointCount - 1], 180.0);
        for (int i = 0; i < p.pointCount; ++i) {
            EXPECT_EQ(p.angles[i], -p.angles[p.pointCount - 1 - i]) << i;
            EXPECT_EQ(p.values[i], p.values[p.pointCount - 1 - i]) << i;
        }
    }
};

TEST_F(PatternCommandTest, PositiveCountTableIsMirrored)
{
    std::string values;
    // Values 1.0, 0.95, ... 0.1, five per line, show that values may span lines.
    for (int i = 0; i < 19; ++i)
        values += std::to_string(1.0 - i / 20.0) + (i % 5 == 4 ? "\n" : " ");
    // A positive 19 gives angles 0 to 180 in 10-degree steps, mirrored to 37 points with 0 degrees
    // at index 18.
    const PatternRecord p = read("19 10 M\n" + values + "\n");
    EXPECT_EQ(p.code, 'I');
    EXPECT_EQ(p.pointCount, 37);
    expectSymmetricCircle(p);
    EXPECT_EQ(p.angles[18], 0.0);
    EXPECT_EQ(p.values[18], 1.0);
    EXPECT_DOUBLE_EQ(p.orientation, 10 * kDegree);
}

TEST_F(PatternCommandTest, ExplicitAnglesGetBothEnds)
{
    // Three explicit angles are split over two lines, with values in dB: -6 dB is about 0.501 and
    // 0 dB is 1. Completion adds -180 and 180 with value 0.
    const PatternRecord p = read("-3 0 D\n-90 0\n 90\n-6 0 -6\n");
    ASSERT_EQ(p.pointCount, 5);
    const double expectedAngles[] = {-180, -90, 0, 90, 180};
    const double half = std::pow(10.0, -6.0 / 20.0);
    const double expectedValues[] = {0, half, 1, half, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(p.angles[i], expectedAngles[i]);
        EXPECT_DOUBLE_EQ(p.values[i], expectedValues[i]);
    }
}

TEST_F(PatternCommandTest, TableFromMinus180TakesItsFirstValueAt180)
{
    // When the table starts at -180, the added 180 end repeats the -180 value.
    const PatternRecord p = read("-2 0 M\n-180 0\n0.25 1\n");
    ASSERT_EQ(p.pointCount, 3);
    EXPECT_EQ(p.angles[2], 180.0);
    EXPECT_EQ(p.values[2], 0.25);
}

TEST_F(PatternCommandTest, FullExplicitTableIsKept)
{
    std::string angles;
    std::string values;
    for (int i = 0; i < 361; ++i) {
        angles += std::to_string(i - 180) + " ";
        values += std::to_string(i * 0.25) + " ";
    }
    // 361 angles from -180 to 180 already span the circle and are kept as given, exactly at the
    // limit.
    const PatternRecord p = read("-361 0 M\n" + angles + "\n" + values + "\n");
    ASSERT_EQ(p.pointCount, 361);
    EXPECT_EQ(p.angles[0], -180.0);
    EXPECT_EQ(p.angles[360], 180.0);
    EXPECT_EQ(p.values[360], 360 * 0.25);
}

TEST_F(PatternCommandTest, TableTooLongOnceCompletedIsRefused)
{
    // 200 points from 0 to 99.5 degrees: 180 appended, then mirrored to 401.
    std::string angles;
    std::string values;
    for (int i = 0; i < 200; ++i) {
        angles += std::to_string(i * 0.5) + " ";
        values += "1 ";
    }
    CommandHarness harness("-200 0 M\n" + angles + "\n" + values + "\n");
    PatternRecord pattern;
    EXPECT_NE(read_pattern(harness.context(), pattern, 3, 0.0), 0);
    EXPECT_EQ(harness.listing(), "ERROR! 401 is too many radiation pattern points. Limit: 361\n");
}

TEST_F(PatternCommandTest, BuiltInTablesAndFormulaCodes)
{
    // Lower-case f is accepted, and the F table completes to 33 points.
    const PatternRecord f = read("f 0\n");
    EXPECT_EQ(f.code, 'F');
    EXPECT_EQ(f.pointCount, 33);
    expectSymmetricCircle(f);
    EXPECT_EQ(f.values[16 + 1], static_cast<double>(0.991f));

    const PatternRecord m = read("M 0\n");
    EXPECT_EQ(m.pointCount, 63);
    expectSymmetricCircle(m);

    // A rotation of 0.25 radians is added to the 90-degree angle.
    const PatternRecord d = read("D 90\n", 0.25);
    EXPECT_EQ(d.code, 'D');
    EXPECT_EQ(d.pointCount, 0);
    EXPECT_DOUBLE_EQ(d.orientation, 90 * kDegree + 0.25);
}

TEST(RandomSourceTest, DrawsStayInRangeAndDeviatesComeInPairs)
{
    RandomSource a;
    RandomSource b;
    a.seed(12345);
    b.seed(12345);
    // Seeded identically, 100000 draws reach both ends of 0..kMax.
    int low = RandomSource::kMax;
    int high = 0;
    for (int i = 0; i < 100000; ++i) {
        const int r = a.next();
        low = std::min(low, r);
        high = std::max(high, r);
    }
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, RandomSource::kMax);

    // After reseeding both with 7, two gauss_random calls on a and one on b leave them at the same
    // point in the sequence, so their next draws match.
    b.seed(7);
    a.seed(7);
    const double first = a.gauss_random();
    const double second = a.gauss_random();   // the spare: draws nothing
    b.gauss_random();
    EXPECT_EQ(a.next(), b.next());
    EXPECT_NE(first, second);
    EXPECT_TRUE(std::isfinite(first) && std::isfinite(second));
}

} // namespace
} // namespace fenwave
