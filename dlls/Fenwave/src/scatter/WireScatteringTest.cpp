#include "scatter/WireScattering.h"

#include "scatter/ScatterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fenwave {
namespace {

using test::still;

class WireTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.setSource({0, 0, 10});
        scene.setPoints({{{0, 400, 80}, {0, 150, -5}}, {{600, -300, 40}, {-100, 0, 0}}});
    }

    int wire(const std::string& lines) { return wire_field(scene.context(), scene.model, scene.wire(lines), 1); }

    bool recordsZero()
    {
        for (std::size_t i = 0; i < 2; ++i)
            for (double v : scene.record(i))
                if (v != 0.0)
                    return false;
        return true;
    }

    bool recordsFinite()
    {
        for (std::size_t i = 0; i < 2; ++i)
            for (double v : scene.record(i))
                if (!std::isfinite(v))
                    return false;
        return true;
    }

    // The course CSB at the first point of a horizontal wire across the
    // direction to the source, `length` feet long, 300 ft away.
    Complex acrossWire(double length)
    {
        scene.clearRecords();
        const std::string half = std::to_string(length / 2);
        EXPECT_EQ(wire("F 0 0\n300 -" + half + " 300 " + half + " 30 30 0.01\n"), 0);
        return scene.courseCsb(0);
    }

    test::ScatterScene scene;
};

TEST_F(WireTest, WireAcrossTheBeamAddsAFiniteField)
{
    EXPECT_EQ(wire("F 0 0\n300 -60 300 60 30 35 0.01\n"), 0);
    EXPECT_EQ(scene.listing(), "");
    EXPECT_TRUE(recordsFinite());
    EXPECT_GT(std::abs(scene.courseCsb(0)), 0.0);
    EXPECT_GT(std::abs(scene.courseCsb(1)), 0.0);
    // A moving receiver spreads some of it over the tone magnitudes.
    EXPECT_GT(scene.record(0)[16], 0.0);
}

TEST_F(WireTest, ZeroLengthIsResonantAndAddsNothing)
{
    EXPECT_EQ(wire("F 0 0\n300 0 300 0 30 30 0.01\n"), 1);
    EXPECT_EQ(scene.listing(), "ERROR! Resonant wire length.\n");
    EXPECT_TRUE(recordsZero());
}

struct SilentWire {
    const char* name;
    const char* lines;
};

class SilentWireTest : public WireTest, public ::testing::WithParamInterface<SilentWire> {};

TEST_P(SilentWireTest, AddsNothing)
{
    EXPECT_EQ(wire(GetParam().lines), 0);
    EXPECT_EQ(scene.listing(), "");
    EXPECT_TRUE(recordsZero());
}

INSTANTIATE_TEST_SUITE_P(
    Degenerate, SilentWireTest,
    ::testing::Values(
        // Only the horizontal incident field is projected on the wire.
        SilentWire{"Vertical", "F 0 0\n300 0 300 0 10 60 0.01\n"},
        // Lit end on (cn = 0 at every segment): no current.
        SilentWire{"AlongTheBeam", "F 0 0\n100 0 250 0 10 10 0.01\n"}),
    [](const ::testing::TestParamInfo<SilentWire>& info) { return std::string(info.param.name); });

TEST_F(WireTest, ReceiversLevelWithTheWireGetNothing)
{
    // sz = 0 at every segment: the direct and ground-reflected paths cancel.
    scene.setPoints({still(0, 400, 80), {{600, -300, 80}, {-100, 0, 0}}});
    EXPECT_EQ(wire("F 0 0\n300 -60 300 60 80 80 0.01\n"), 0);
    EXPECT_TRUE(recordsZero());
}

TEST_F(WireTest, EndTermOnlyBelowTwoHundredFeet)
{
    const Complex short1 = acrossWire(199.999);
    const Complex long1 = acrossWire(200.0);
    const Complex long2 = acrossWire(200.001);
    // Crossing 200 ft drops the end term: a jump far beyond what 0.001 ft
    // of length changes among long wires.
    EXPECT_GT(std::abs(short1 - long1), 100.0 * std::abs(long2 - long1));
    EXPECT_GT(std::abs(long1), 0.0);
}

TEST_F(WireTest, ReceiverInLineWithAShortWireStaysFinite)
{
    // A 50 ft wire along x; the receivers stand on its axis beyond either
    // end (n = 1 and n = -1 exactly), where the end term is 0/0.
    const ScattererRecord along = scene.wire("F 0 0\n100 40 150 40 30 30 0.01\n");
    scene.setPoints({still(400, 40, 30), still(-100, 40, 30)});
    EXPECT_EQ(wire_field(scene.context(), scene.model, along, 1), 0);
    EXPECT_TRUE(recordsFinite());
    const FieldRecord first = scene.record(0);
    // Just off the axis the field is as small.
    scene.setPoints({still(400, 40 + 1e-6, 30), still(-100, 40 + 1e-6, 30)});
    EXPECT_EQ(wire_field(scene.context(), scene.model, along, 1), 0);
    EXPECT_TRUE(recordsFinite());
    EXPECT_NEAR(std::hypot(first[0], first[1]), std::abs(scene.courseCsb(0)), 1e-12);
}

TEST(WireEndFactorTest, LimitAtTheWireAxisJoinsTheNearbyValues)
{
    const double halfKdL = 0.35;
    const double a = 12.0 + halfKdL;
    const double b = 12.0 - halfKdL;
    const double kSinKL = 0.7 * std::sin(24.0);
    for (const double n0 : {1.0, -1.0}) {
        const Complex limit = wireEndFactor(n0, halfKdL, a, b, kSinKL);
        ASSERT_TRUE(std::isfinite(limit.real()) && std::isfinite(limit.imag()));
        for (const double step : {1e-4, 1e-5}) {
            const Complex nearby = wireEndFactor(n0 - n0 * step, halfKdL, a, b, kSinKL);
            EXPECT_NEAR(std::abs(nearby - limit), 0.0, 10 * step * std::abs(limit)) << n0 << " " << step;
        }
        // Inside the band where the quotient would lose its digits.
        const Complex inBand = wireEndFactor(n0 * (1.0 - 1e-12), halfKdL, a, b, kSinKL);
        EXPECT_NEAR(std::abs(inBand - limit), 0.0, 1e-9 * std::abs(limit));
    }
}

TEST(WireCaptureTest, BothArraysContributeWithTheClearanceWeighted)
{
    test::ScatterScene scene;
    scene.model.system.settings.captureFlag = 1;
    scene.model.system.settings.captureWeight = 0.75;
    const double lambda = scene.model.system.settings.carrierWavelength;
    scene.setArray(0, {{0, 0, 10}}, lambda * 1.0001);
    scene.setArray(1, {{0, 0, 10}}, lambda * 0.9999);
    scene.setPoints({still(0, 400, 80)});
    EXPECT_EQ(wire_field(scene.context(), scene.model, scene.wire("F 0 0\n300 -60 300 60 30 35 0.01\n"), 1), 0);
    const Complex course = scene.courseCsb(0);
    const Complex clearance(scene.record(0)[2], scene.record(0)[3]);
    EXPECT_GT(std::abs(course), 0.0);
    // Nearly the same frequency: the clearance field is close to 0.75 of the course's.
    EXPECT_NEAR(std::abs(clearance) / std::abs(course), 0.75, 0.05);
}

TEST(WireCaptureTest, ResonanceOnTheClearanceArrayKeepsTheCourseContribution)
{
    test::ScatterScene scene;
    scene.model.system.settings.captureFlag = 1;
    const double lambda = scene.model.system.settings.carrierWavelength;
    scene.setArray(0, {{0, 0, 10}}, lambda);
    scene.setArray(1, {{0, 0, 10}}, lambda);
    // sin(kL) is exactly 0 only for kL = 0: a clearance array without a wavenumber.
    scene.model.system.arrays[1].wavenumber = 0.0;
    scene.setPoints({still(0, 400, 80)});
    EXPECT_EQ(wire_field(scene.context(), scene.model, scene.wire("F 0 0\n300 -60 300 60 30 35 0.01\n"), 1), 1);
    EXPECT_EQ(scene.listing(), "ERROR! Resonant wire length.\n");
    EXPECT_GT(std::abs(scene.courseCsb(0)), 0.0);
    EXPECT_EQ(scene.record(0)[2], 0.0);
    EXPECT_EQ(scene.record(0)[3], 0.0);
}

} // namespace
} // namespace fenwave
