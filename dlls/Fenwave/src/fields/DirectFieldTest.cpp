/*
 * Gtest cases that fix the numeric behaviour of sinc, pattern_gain, array_field, element_field and
 * add_fields. Each case builds small inputs by hand and compares them with closed-form values.
 * tablePattern and oneElement supply an asymmetric table pattern and a one-element antenna system.
 * The AddFields cases pin down which of the 18 record doubles each array writes and how the
 * clearance array's weight changes the caller's signals.
 */
#include "fields/DirectField.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fenwave {
namespace {

// The series branch 1 - x²/6 is taken below a threshold between 0.00009 and 0.0001. At 0.00009 the
// result must equal the series exactly, and at 0.0001 it must equal sin(x)/x exactly, so moving
// that threshold breaks these exact comparisons.
TEST(SincTest, SmallArgumentsTakeTheSeries)
{
    EXPECT_EQ(sinc(0.0), 1.0);
    EXPECT_EQ(sinc(0.00009), 1.0 - 0.00009 * 0.00009 / 6.0);
    EXPECT_EQ(sinc(-0.00009), 1.0 - 0.00009 * 0.00009 / 6.0);
    EXPECT_EQ(sinc(0.0001), std::sin(0.0001) / 0.0001);
    EXPECT_EQ(sinc(kPi / 2), std::sin(kPi / 2) / (kPi / 2));
}

// Five points from -180 to 180 degrees, with different values at -10 (0.3) and +10 (0.7), so a
// lookup at the wrong sign of azimuth shows up.
PatternRecord tablePattern()
{
    // Asymmetric on purpose: the table is read at minus the azimuth.
    PatternRecord p;
    p.code = 'I';
    const double angles[] = {-180, -10, 0, 10, 180};
    const double values[] = {0.0, 0.3, 1.0, 0.7, 0.1};
    p.pointCount = 5;
    for (int i = 0; i < 5; ++i) {
        p.angles[i] = angles[i];
        p.values[i] = values[i];
    }
    return p;
}

// 'D' behaves as |cos azimuth| in these cases, 1 at 0 and π and 0 at ±π/2. 'G' gives 1 when either
// angle is zero, else (|sin(2πψ)/(2πψ)|)^1.5 with ψ from the atan2 below. At azimuth π, sin(π)≈0
// makes ψ≈0 and the gain ≈1.
TEST(PatternGainTest, FormulaPatterns)
{
    PatternRecord d;
    d.code = 'D';
    EXPECT_EQ(pattern_gain(d, 0.0, 0.3), 1.0);
    EXPECT_EQ(pattern_gain(d, kPi, 0.3), std::abs(std::cos(kPi)));
    EXPECT_NEAR(pattern_gain(d, kPi / 2, 0.0), 0.0, 1e-11);
    EXPECT_NEAR(pattern_gain(d, -kPi / 2, 0.0), 0.0, 1e-11);

    PatternRecord g;
    g.code = 'G';
    EXPECT_EQ(pattern_gain(g, 0.0, 0.5), 1.0);
    EXPECT_EQ(pattern_gain(g, 0.7, 0.0), 1.0);
    EXPECT_NEAR(pattern_gain(g, kPi, 0.5), 1.0, 1e-9);
    const double psi = std::atan2(std::sin(0.7) * std::sin(0.5),
                                  std::sqrt(std::cos(0.5) * std::cos(0.5) +
                                            std::cos(0.7) * std::cos(0.7) * std::sin(0.5) * std::sin(0.5)));
    EXPECT_DOUBLE_EQ(pattern_gain(g, 0.7, 0.5), std::pow(std::abs(std::sin(kTwoPi * psi) / (kTwoPi * psi)), 1.5));
}

// Azimuth 10° reads the table at -10°, giving 0.3. Azimuth -5° reads at +5°, halfway from 1.0 to
// 0.7, giving 0.85.
TEST(PatternGainTest, TablesAreReadAtMinusTheAzimuthAndWrapOnce)
{
    const PatternRecord p = tablePattern();
    EXPECT_DOUBLE_EQ(pattern_gain(p, 10 * kDegree, 0.0), 0.3);
    EXPECT_DOUBLE_EQ(pattern_gain(p, -10 * kDegree, 0.0), 0.7);
    EXPECT_DOUBLE_EQ(pattern_gain(p, -5 * kDegree, 0.0), 1.0 + 5 * (0.7 - 1.0) / 10);
    // -180.5 degrees becomes 179.5, on the last interval.
    EXPECT_NEAR(pattern_gain(p, 180.5 * kDegree, 0.0), 0.7 + (179.5 - 10) * (0.1 - 0.7) / 170, 1e-12);
    // Exactly 180 does not wrap.
    EXPECT_NEAR(pattern_gain(p, -180 * kDegree, 0.0), 0.1, 1e-12);
}

// With only the points -180 and 180, azimuth 0 is their midpoint: (0.2 + 0.6) / 2 = 0.4.
TEST(PatternGainTest, TwoPointTableAndRepeatedAngles)
{
    PatternRecord p;
    p.code = 'I';
    p.pointCount = 2;
    p.angles[0] = -180;
    p.angles[1] = 180;
    p.values[0] = 0.2;
    p.values[1] = 0.6;
    EXPECT_DOUBLE_EQ(pattern_gain(p, 0.0, 0.0), 0.4);

    PatternRecord twin = tablePattern();
    twin.angles[2] = -10;   // two equal angles must not divide by zero
    const double gain = pattern_gain(twin, 10 * kDegree, 0.0);
    EXPECT_TRUE(std::isfinite(gain));
}

// One element at `position`, which is also the phase centre, with CSB 1 and SBO 0.5j, wavelength
// 9, and pattern slot 0 set to the given code.
AntennaSystem oneElement(char patternCode, Vec3 position = {})
{
    AntennaSystem s;
    s.arrays[0].elementCount = 1;
    s.arrays[0].elements[0] = position;
    s.arrays[0].phaseCentre = position;
    s.arrays[0].csb[0] = Complex(1, 0);
    s.arrays[0].sbo[0] = Complex(0, 0.5);
    s.arrays[0].wavelength = 9.0;
    s.arrays[0].wavenumber = kTwoPi / 9.0;
    s.patterns[0].code = patternCode;
    return s;
}

// Ground code 'F' leaves the image zero. The direct magnitude is pattern gain over distance, so
// 60° off boresight 'D' gives cos 60° / 100 = 0.005.
TEST(ArrayFieldTest, FreeSpaceFieldFallsAsInverseDistanceAndFollowsPattern)
{
    const AntennaSystem s = oneElement('D');
    const ArrayField near = array_field(s, 0, 'F', {100, 0, 0});
    const ArrayField far = array_field(s, 0, 'F', {300, 0, 0});
    EXPECT_DOUBLE_EQ(std::abs(near.direct.csb), 1.0 / 100);
    EXPECT_DOUBLE_EQ(std::abs(far.direct.csb), 1.0 / 300);
    EXPECT_DOUBLE_EQ(std::abs(far.direct.sbo), 0.5 / 300);
    const ArrayField aside = array_field(s, 0, 'F', {100 * std::cos(kPi / 3), 100 * std::sin(kPi / 3), 0});
    EXPECT_NEAR(std::abs(aside.direct.csb), std::cos(kPi / 3) / 100, 1e-15);
    EXPECT_EQ(near.image.csb, Complex(0, 0));
    EXPECT_EQ(near.image.sbo, Complex(0, 0));
}

// With ground code 'G', a point at z = 0 has an image exactly opposite the direct field, for the
// array and for one element alike. At 30 ft they no longer cancel.
TEST(ArrayFieldTest, GroundImageCancelsOnTheGround)
{
    const AntennaSystem s = oneElement('G', {0, 0, 12});
    const ArrayField onGround = array_field(s, 0, 'G', {500, 40, 0});
    EXPECT_EQ(onGround.image.csb, -onGround.direct.csb);
    EXPECT_EQ(onGround.image.sbo, -onGround.direct.sbo);
    const ArrayField element = element_field(s, 0, 0, 'G', {500, 40, 0});
    EXPECT_EQ(element.image.csb, -element.direct.csb);
    const ArrayField inAir = array_field(s, 0, 'G', {500, 40, 30});
    EXPECT_GT(std::abs(inAir.direct.csb + inAir.image.csb), 0.0);
}

// Straight above the element the table (all 0.2) is not consulted and the gain is 1, giving 1/50.
// Beside the element at the same 50 ft the gain is 0.2, giving 0.2/50.
TEST(ArrayFieldTest, StraightAboveTheSourceGainIsOne)
{
    AntennaSystem s = oneElement('I', {3, 4, 0});
    s.patterns[0] = tablePattern();
    for (int i = 0; i < 5; ++i)
        s.patterns[0].values[i] = 0.2;
    const ArrayField above = array_field(s, 0, 'F', {3, 4, 50});
    EXPECT_DOUBLE_EQ(std::abs(above.direct.csb), 1.0 / 50);
    const ArrayField element = element_field(s, 0, 0, 'F', {3, 4, 50});
    EXPECT_DOUBLE_EQ(std::abs(element.direct.csb), 1.0 / 50);
    const ArrayField aside = array_field(s, 0, 'F', {53, 4, 0});
    EXPECT_DOUBLE_EQ(std::abs(aside.direct.csb), 0.2 / 50);
}

// A point on the element and an array of zero elements both give a zero field rather than an
// infinite or undefined one.
TEST(ArrayFieldTest, EmptyArrayAndPointOnElementGiveNothingInfinite)
{
    AntennaSystem s = oneElement('D');
    const ArrayField onElement = array_field(s, 0, 'F', {0, 0, 0});
    EXPECT_EQ(onElement.direct.csb, Complex(0, 0));
    s.arrays[0].elementCount = 0;
    EXPECT_EQ(array_field(s, 0, 'G', {10, 0, 0}).direct.csb, Complex(0, 0));
}

// Course array 0 writes slot 0 = CSB, slot 2 = (CSB - SBO)·a0 and slot 3 = (CSB + SBO)·a0. It also
// writes r[12] = |sum|·a60, r[13] = |difference|·a60, r[16] = |CSB|·a90 and r[17] = |CSB|·a150.
// Clearance slots stay zero and the caller's CSB is unchanged. Here the sum is 1.5+1j, so r[12] =
// √3.25·4 ≈ 7.21.
TEST(AddFieldsTest, SlotLayout)
{
    FieldRecord r{};
    Complex csb(1, 2);
    Complex sbo(0.5, -1);
    ToneFactors tones;
    tones.a90 = 2;
    tones.a150 = 3;
    tones.a60 = 4;
    tones.a0 = Complex(0, 1);
    add_fields(0, 0.25, csb, sbo, tones, r);
    const Complex d = Complex(1, 2) - Complex(0.5, -1);
    const Complex s = Complex(1, 2) + Complex(0.5, -1);
    EXPECT_EQ(recordComplex(r, 0), Complex(1, 2));
    EXPECT_EQ(recordComplex(r, 1), Complex(0, 0));
    EXPECT_EQ(recordComplex(r, 2), d * Complex(0, 1));
    EXPECT_EQ(recordComplex(r, 3), s * Complex(0, 1));
    EXPECT_EQ(recordComplex(r, 4), Complex(0, 0));
    EXPECT_EQ(recordComplex(r, 5), Complex(0, 0));
    EXPECT_DOUBLE_EQ(r[12], std::abs(s) * 4);
    EXPECT_DOUBLE_EQ(r[13], std::abs(d) * 4);
    EXPECT_EQ(r[14], 0.0);
    EXPECT_EQ(r[15], 0.0);
    EXPECT_DOUBLE_EQ(r[16], std::abs(Complex(1, 2)) * 2);
    EXPECT_DOUBLE_EQ(r[17], std::abs(Complex(1, 2)) * 3);
    EXPECT_EQ(csb, Complex(1, 2));
}

// Clearance array 1 scales CSB and SBO by the weight 0.25 in place, then writes slot 1 and slots 4
// and 5. r[14] = |CSB + SBO| = |0.375+0.25j| and r[15] = |CSB - SBO| = |0.125+0.75j|. The course
// magnitudes stay zero.
TEST(AddFieldsTest, ClearanceContributionIsWeightedInPlace)
{
    FieldRecord r{};
    Complex csb(1, 2);
    Complex sbo(0.5, -1);
    ToneFactors tones;
    tones.a60 = 1;
    add_fields(1, 0.25, csb, sbo, tones, r);
    EXPECT_EQ(csb, Complex(0.25, 0.5));
    EXPECT_EQ(sbo, Complex(0.125, -0.25));
    EXPECT_EQ(recordComplex(r, 1), Complex(0.25, 0.5));
    EXPECT_EQ(recordComplex(r, 4), Complex(0.25, 0.5) - Complex(0.125, -0.25));
    EXPECT_EQ(recordComplex(r, 5), Complex(0.25, 0.5) + Complex(0.125, -0.25));
    EXPECT_DOUBLE_EQ(r[14], std::abs(Complex(0.375, 0.25)));
    EXPECT_DOUBLE_EQ(r[15], std::abs(Complex(0.125, 0.75)));
    EXPECT_EQ(r[12], 0.0);
    // The weight applies again on every call, so a second call leaves CSB scaled by 0.25² =
    // 0.0625.
    add_fields(1, 0.25, csb, sbo, tones, r);
    EXPECT_EQ(csb, Complex(0.0625, 0.125));
}

} // namespace
} // namespace fenwave
