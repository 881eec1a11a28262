/*
 * Checks the receiver's static helpers (the Goertzel bin, quadrant phases, error folding, compass
 * radial) directly, then bearingError and carrierField for each VOR type on synthetic fields. The
 * helpers below build those fields: cosineSamples gives one period of a cosine over 50 points,
 * idealConventionalFields gives the four element fields of type 1, and dopplerFields gives the 101
 * fields of type 2, a real carrier followed by two rings of 50 elements. The sample counts the
 * receiver reads per type are 4, 101 and 51.
 */
#include "physics/VorReceiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace torvane {
namespace {

// Exactly one period over the 50 points, so bin 1 of a 50-point Goertzel holds the whole cosine
// with phase -shift, and bin 0 holds only the offset.
std::vector<double> cosineSamples(double offset, double amplitude, double shift)
{
    std::vector<double> values;
    for (int i = 0; i < 50; ++i)
        values.push_back(offset + amplitude * std::cos(2.0 * kPi * i / 50.0 - shift));
    return values;
}

// Element fields of an ideal small conventional VOR seen from compass radial
// x: the pair magnitudes follow |cos| of the angle to each diagonal.
std::vector<Complex> idealConventionalFields(double radial)
{
    // For radial 10 the pairs are |cos 55°| ≈ 0.574 and |cos 35°| ≈ 0.819; each pair is split into
    // two opposite halves, the first pair real and the second imaginary.
    const double pairA = std::fabs(std::cos((radial + 45.0) * kRadiansPerDegree));
    const double pairB = std::fabs(std::cos((45.0 - radial) * kRadiansPerDegree));
    return {pairA / 2.0, -pairA / 2.0, Complex(0.0, pairB / 2.0), Complex(0.0, -pairB / 2.0)};
}

// The bin is scaled so that a cosine of amplitude 1 reads 1, while bin 0 reads twice the mean:
// offset 1 gives 2.0.
TEST(GoertzelTest, FirstHarmonicAndMeanOfACosine)
{
    const GoertzelBin first = VorReceiver::goertzel(cosineSamples(1.0, 1.0, 0.0), 50, 1);
    EXPECT_NEAR(first.amplitude, 1.0, 1e-12);
    EXPECT_NEAR(first.phase, 0.0, 1e-12);
    const GoertzelBin mean = VorReceiver::goertzel(cosineSamples(1.0, 1.0, 0.0), 50, 0);
    EXPECT_NEAR(mean.amplitude, 2.0, 1e-12);
    // The bin is the DFT sum of x_i exp(-j w i): cos(w i - 0.7) has phase -0.7.
    const GoertzelBin shifted = VorReceiver::goertzel(cosineSamples(0.0, 0.5, 0.7), 50, 1);
    EXPECT_NEAR(shifted.amplitude, 0.5, 1e-12);
    EXPECT_NEAR(shifted.phase, -0.7, 1e-12);
    // An n of 51 with only 50 values is refused with invalid_argument.
    EXPECT_THROW(VorReceiver::goertzel(cosineSamples(0.0, 1.0, 0.0), 51, 1), std::invalid_argument);
}

TEST(QuadrantPhasesTest, QuadrantBoundaries)
{
    struct Row {
        double radial, a, b;
    };
    // Rows in degrees at each boundary: a switches from -315 to -135 between 45 and 46 and back
    // between 225 and 226; b switches from -45 to -225 between 135 and 136 and back between 314
    // and 315; 0 and 360 give the same pair.
    const std::vector<Row> table = {{0, -315, -45},    {45, -315, -45},   {46, -135, -45},  {135, -135, -45},
                                    {136, -135, -225}, {225, -315, -225}, {226, -315, -225}, {314, -315, -225},
                                    {315, -315, -45},  {360, -315, -45}};
    for (const Row& row : table) {
        const QuadrantPhases phases = VorReceiver::quadrantPhases(row.radial);
        EXPECT_DOUBLE_EQ(phases.a, row.a * kRadiansPerDegree) << row.radial;
        EXPECT_DOUBLE_EQ(phases.b, row.b * kRadiansPerDegree) << row.radial;
    }
}

TEST(ConventionalBearingTest, IdealElementPairsGiveNoErrorInEveryQuadrant)
{
    // Two radials in each quadrant, so every row of the quadrant table is exercised.
    for (const double radial : {10.0, 80.0, 100.0, 170.0, 200.0, 260.0, 300.0, 350.0}) {
        const VorReceiver receiver(1, radial);
        EXPECT_NEAR(receiver.bearingError(idealConventionalFields(radial)), 0.0, 1e-9) << radial;
    }
}

TEST(ConventionalBearingTest, NoSidebandSignalMeasuresThreeSixty)
{
    // Both pairs are equal and carry no sideband difference, so the conventional error comes out
    // as the radial minus 360, here -350.
    const std::vector<Complex> flat = {{1.0, 0.5}, {1.0, 0.5}, {-0.2, 0.0}, {-0.2, 0.0}};
    EXPECT_DOUBLE_EQ(VorReceiver::conventionalBearingError(10.0, flat), 10.0 - 360.0);
    // -350 folds to 10.
    EXPECT_DOUBLE_EQ(VorReceiver(1, 10.0).bearingError(flat), 10.0);
}

TEST(BearingFoldTest, LargeErrorsFoldBack)
{
    struct Row {
        double error, folded;
    };
    // The rows pin the exact results near the limits: 350 and -350 both become 10 and 370 becomes
    // 350, while ±300, 360 and ±5 pass unchanged.
    const std::vector<Row> table = {{350, 360 - 350}, {-350, -350 + 360}, {370, 720 - 370}, {300, 300},
                                    {-300, -300},     {360, 360},         {5, 5},           {-5, -5}};
    for (const Row& row : table)
        EXPECT_DOUBLE_EQ(VorReceiver::foldBearingError(row.error), row.folded) << row.error;
}

TEST(VorReceiverTest, SampleCountsAndReferenceRadials)
{
    EXPECT_EQ(VorReceiver().vorType(), 1);
    EXPECT_EQ(VorReceiver().sampleCount(), 4);
    EXPECT_EQ(VorReceiver().referenceRadial(), 0.0);
    // The Doppler type reads 101 fields and the mountain-top type 51.
    EXPECT_EQ(VorReceiver(2, 0.0).sampleCount(), 101);
    EXPECT_EQ(VorReceiver(3, 0.0).sampleCount(), 51);
    // A radial of exactly 360 is kept as it is, while 365, 450 and -10 are reduced to 5, 90 and
    // 350.
    EXPECT_EQ(VorReceiver(1, 360.0).referenceRadial(), 360.0);
    EXPECT_EQ(VorReceiver(1, 365.0).referenceRadial(), 5.0);
    EXPECT_EQ(VorReceiver(1, 450.0).referenceRadial(), 90.0);
    EXPECT_EQ(VorReceiver(1, -10.0).referenceRadial(), 350.0);
    // A Doppler receiver given only 51 of its 101 fields throws.
    EXPECT_THROW(VorReceiver(2, 0.0).bearingError(std::vector<Complex>(51)), std::invalid_argument);
}

TEST(VorReceiverTest, OrbitPastNorthKeepsASmallError)
{
    // An orbital point listed at 365 lies on radial 5.
    EXPECT_NEAR(VorReceiver(1, 365.0).bearingError(idealConventionalFields(5.0)), 0.0, 1e-9);
}

TEST(VorReceiverTest, CarrierFieldIsTheMagnitudeOfTheSum)
{
    const std::vector<Complex> cancelling = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {7, 7}};
    // Type 1 sums only its first 4 fields, which cancel; the fifth field {7,7} is never read.
    EXPECT_EQ(VorReceiver(1, 0.0).carrierField(cancelling), 0.0);
    std::vector<Complex> doppler(101, Complex(0.0, 0.02));
    doppler[0] = 3.0;
    // Type 2 sums all 101 fields, 3 + 100·0.02j, and type 3 sums the first 51, 3 + 50·0.02j.
    EXPECT_NEAR(VorReceiver(2, 0.0).carrierField(doppler), std::abs(Complex(3.0, 100 * 0.02)), 1e-12);
    EXPECT_NEAR(VorReceiver(3, 0.0).carrierField(doppler), std::abs(Complex(3.0, 50 * 0.02)), 1e-12);
}

std::vector<Complex> dopplerFields(double carrier, double harmonic, double shift)
{
    // Index 0 is the real carrier; indices 1..50 and 51..100 are two rings with the same cosine
    // magnitudes, one turning by 0.3 rad per element and the other by -0.1 rad.
    std::vector<Complex> fields(101);
    fields[0] = carrier;
    const std::vector<double> ring = cosineSamples(1.0, harmonic, shift);
    for (int i = 0; i < 50; ++i) {
        fields[std::size_t(1 + i)] = std::polar(ring[std::size_t(i)], 0.3 * i);
        fields[std::size_t(51 + i)] = std::polar(ring[std::size_t(i)], -0.1 * i);
    }
    return fields;
}

TEST(DopplerBearingTest, SidebandHarmonicTurnsTheCarrierPhasor)
{
    // No first harmonic around the ring: both phasors are the real carrier.
    EXPECT_NEAR(VorReceiver(2, 30.0).bearingError(dopplerFields(2.0, 0.0, 0.0)), 0.0, 1e-12);
    // A harmonic of amplitude 0.4 and phase -0.5 on both sidebands.
    const Complex v = 0.3 * 2.0 + 0.15 * 0.4 * std::polar(1.0, -0.5);
    // The expectation is twice the angle of v, in degrees; with a zero harmonic v is real and the
    // error is 0, as the first check shows.
    const double expected = 2.0 * std::atan2(v.imag(), v.real()) * 180.0 / kPi;
    EXPECT_NEAR(VorReceiver(2, 30.0).bearingError(dopplerFields(2.0, 0.4, 0.5)), expected, 1e-9);
}

TEST(DopplerBearingTest, ReferenceRadialOfExactlyThreeSixtyGivesZero)
{
    // The same fields that give a non-zero error at radial 30 give exactly 0 at radial 360.
    EXPECT_EQ(VorReceiver(2, 360.0).bearingError(dopplerFields(2.0, 0.4, 0.5)), 0.0);
}

TEST(VorReceiverTest, MountainTopBearingErrorIsNotComputed)
{
    EXPECT_EQ(VorReceiver(3, 30.0).bearingError(dopplerFields(2.0, 0.4, 0.5)), 0.0);
}

TEST(CompassRadialTest, ClockwiseFromNorth)
{
    // East and north go in that order: the angle runs clockwise from north, and the west-of-north
    // point gives 315, not -45.
    EXPECT_DOUBLE_EQ(compassRadial(0.0, 5.0), 0.0);
    EXPECT_DOUBLE_EQ(compassRadial(5.0, 5.0), 45.0);
    EXPECT_DOUBLE_EQ(compassRadial(5.0, 0.0), 90.0);
    EXPECT_DOUBLE_EQ(compassRadial(0.0, -5.0), 180.0);
    EXPECT_DOUBLE_EQ(compassRadial(-5.0, 0.0), 270.0);
    EXPECT_DOUBLE_EQ(compassRadial(-5.0, 5.0), 315.0);
}

}  // namespace
}  // namespace torvane
