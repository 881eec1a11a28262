#include "scatter/ScatterGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace fenwave {
namespace {

TEST(ToneAveragingTest, StillReceiverKeepsOnlyTheCarrier)
{
    const ToneFactors t = tone_averaging({0, 0, 10}, {500, 0, 20}, {-300, 400, 100}, {}, 0.7);
    EXPECT_EQ(t.a0, Complex(1.0, 0.0));
    EXPECT_LT(std::abs(t.a60), 1e-12);
    EXPECT_LT(std::abs(t.a90), 1e-12);
    EXPECT_LT(std::abs(t.a150), 1e-12);
}

TEST(ToneAveragingTest, MovingReceiverAveragesThePathRate)
{
    // Receiver moving straight away from the source along x at 100 ft/s; the
    // scattered path from (0, 400, 0) grows at 100 * 300 / 500 ft/s.
    const double k = 0.7;
    const ToneFactors t = tone_averaging({0, 0, 0}, {0, 400, 0}, {300, 0, 0}, {100, 0, 0}, k);
    const double x = (k * 100.0 * 300.0 / 500.0 - k * 100.0) * 0.06666666666666667 * 0.5;
    EXPECT_NEAR(t.a0.real(), std::sin(x) / x, 1e-12);
    EXPECT_NEAR(t.a90, std::sin(x + 6 * kPi) / (x + 6 * kPi), 1e-12);
    EXPECT_NEAR(t.a150, std::sin(x + 10 * kPi) / (x + 10 * kPi), 1e-12);
    EXPECT_NEAR(t.a60, std::sin(x + 4 * kPi) / (x + 4 * kPi), 1e-12);
}

TEST(ScatteredFieldsTest, AgreeWithTheGeneralSumForBothArrays)
{
    ToneFactors tones;
    tones.a0 = 0.8;
    tones.a60 = -0.02;
    tones.a90 = 0.03;
    tones.a150 = -0.004;
    for (const double scale : {1.0, 1e-200, 1e200}) {
        for (int array = 0; array < 2; ++array) {
            FieldRecord general{};
            FieldRecord scattered{};
            Complex csb(0.3 * scale, -0.4 * scale);
            Complex sbo(-0.1 * scale, 0.25 * scale);
            addScatteredFields(array, 0.75, csb, sbo, tones, scattered);
            add_fields(array, 0.75, csb, sbo, tones, general);
            for (int d = 0; d < 18; ++d)
                EXPECT_NEAR(scattered[d], general[d], 1e-15 * std::abs(general[d]))
                    << "array " << array << " double " << d << " scale " << scale;
        }
    }
}

TEST(MinDistanceTest, NearestElementToEitherEndOrTheMiddle)
{
    AntennaSystem system;
    ScattererRecord wire;
    wire.end1 = {100, -50, 0};
    wire.end2 = {100, 50, 0};
    EXPECT_EQ(min_distance(system, wire), 1e20);
    system.arrays[0].elementCount = 2;
    system.arrays[0].elements[0] = {0, 0, 0};
    system.arrays[0].elements[1] = {0, 60, 0};
    // The first element to the mid-point; the second is hypot(100, 10) from end 2.
    EXPECT_EQ(min_distance(system, wire), 100.0);
    // The clearance array counts only in a capture-effect system.
    system.arrays[1].elementCount = 1;
    system.arrays[1].elements[0] = {90, 0, 0};
    EXPECT_EQ(min_distance(system, wire), 100.0);
    system.settings.captureFlag = 1;
    EXPECT_DOUBLE_EQ(min_distance(system, wire), 10.0);
    system.arrays[1].elements[0] = wire.end2;
    EXPECT_EQ(min_distance(system, wire), 1e-10);
}

TEST(NearestElementTest, NamesTheArrayAndTheElementItMeasuredFrom)
{
    AntennaSystem system;
    ScattererRecord wire;
    wire.end1 = {100, -50, 0};
    wire.end2 = {100, 50, 0};
    EXPECT_EQ(nearest_element(system, wire).array, -1);
    system.settings.captureFlag = 1;
    system.arrays[0].elementCount = 3;
    system.arrays[0].elements[0] = {0, 0, 0};
    system.arrays[0].elements[1] = {0, 60, 0};
    system.arrays[0].elements[2] = {100, 53, 4};   // 3-4-5 from end 2
    system.arrays[1].elementCount = 2;
    system.arrays[1].elements[0] = {90, 0, 0};
    system.arrays[1].elements[1] = {103, -54, 0};   // as far from end 1: the first one found counts
    NearestElement n = nearest_element(system, wire);
    EXPECT_EQ(n.distance, 5.0);
    EXPECT_EQ(n.array, 0);
    EXPECT_EQ(n.element, 2);
    system.arrays[1].elements[1] = {103, -50, 0};
    n = nearest_element(system, wire);
    EXPECT_EQ(n.distance, 3.0);
    EXPECT_EQ(n.array, 1);
    EXPECT_EQ(n.element, 1);
}

// Pieces are sized at dmin, but never nearer than a tenth of the course
// array's wavelength (10 ft here).
TEST(PieceSizingFloorTest, FloorsTheDistanceAtATenthOfTheCourseWavelength)
{
    AntennaSystem system;
    system.arrays[0].wavelength = 10.0;
    system.arrays[1].wavelength = 0.1;   // the clearance array's plays no part
    system.arrays[0].elementCount = 1;
    system.arrays[0].elements[0] = {0, 0, 0};
    ScattererRecord plate;
    plate.end2 = {0, 40, 30};
    const struct {
        double y;
        double distance;
        bool floored;
    } cases[] = {{0, 1.0, true}, {-0.5, 1.0, true}, {-1, 1.0, false}, {-2, 2.0, false}};
    for (const auto& c : cases) {
        plate.end1 = {0, c.y, 0};
        const PieceSizing sizing = pieceSizing(system, plate);
        EXPECT_EQ(sizing.floor, 1.0);
        EXPECT_EQ(sizing.floored(), c.floored) << c.y;
        EXPECT_EQ(sizing.distance(), c.distance) << c.y;
        EXPECT_EQ(sizing.nearest.distance, std::max(std::abs(c.y), kDistanceFloor)) << c.y;
    }
    // A carrier of 1e-310 MHz: the wavelength overflows, and sqrt(lambda0 dmin)
    // alone already makes one piece; the floor is not named in the listing.
    system.arrays[0].wavelength = kSpeedOfLight / 1e-304;
    plate.end1 = {0, -0.5, 0};
    EXPECT_FALSE(pieceSizing(system, plate).floored());
    EXPECT_EQ(pieceSizing(system, plate).distance(), 0.5);
}

TEST(ScatterProgressTest, RaisesThePercentageInWholeChunks)
{
    std::atomic<std::int32_t> percent{12};
    // 400 units of work in a deck of 3 scatterers, each a quarter of the run:
    // a percent is a chunk of 400 / 25 = 16 units.
    ScatterProgress progress({12.5, 3, &percent}, 400.0);
    progress.count(15);
    EXPECT_EQ(percent.load(), 12);
    progress.count(1);
    EXPECT_EQ(percent.load(), 13);
    progress.count(32);
    EXPECT_EQ(percent.load(), 15);
    progress.count(352);
    EXPECT_EQ(percent.load(), 37);   // int(12.5 + 25): the next command's base
    // Less work than a percent's worth still counts one unit per step.
    std::atomic<std::int32_t> small{0};
    ScatterProgress tiny({50.0, 1, &small}, 10.0);
    tiny.count(2);
    EXPECT_EQ(small.load(), 52);
}

// A scatterer's whole work never lifts the percentage past the base of the
// command after it, which the interpreter then sets: it never falls back.
TEST(ScatterProgressTest, EndsAtTheNextCommandsBaseAtMost)
{
    const struct {
        double work;
        int scatterers;
    } cases[] = {{170.0, 1}, {3.0, 7}, {1e6 + 7.0, 3}, {12345.0, 20}, {99.0, 2}, {1.0, 1}};
    for (const auto& c : cases) {
        const double step = 100.0 / (c.scatterers + 1);
        const double base = step / 2.0;
        std::atomic<std::int32_t> percent{static_cast<std::int32_t>(base)};
        ScatterProgress progress({base, c.scatterers, &percent}, c.work);
        progress.count(static_cast<long long>(c.work));
        EXPECT_LE(percent.load(), static_cast<std::int32_t>(base + step)) << c.work << " " << c.scatterers;
        if (c.work >= 100.0 * (c.scatterers + 1)) {
            EXPECT_GE(percent.load(), static_cast<std::int32_t>(base + step) - 1) << c.work << " " << c.scatterers;
        }
    }
}

TEST(ScatterProgressTest, ThreadsCountingTogetherOnlyRaiseIt)
{
    std::atomic<std::int32_t> percent{0};
    // 40000 units in a deck of one scatterer: a percent is 800 units.
    ScatterProgress progress({0.0, 1, &percent}, 40000.0);
    std::atomic<bool> done{false};
    std::vector<std::int32_t> seen;
    std::thread watcher([&] {
        while (!done.load())
            seen.push_back(percent.load());
    });
    std::vector<std::thread> counters;
    for (int t = 0; t < 4; ++t)
        counters.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                progress.count(1);
        });
    for (std::thread& t : counters)
        t.join();
    done = true;
    watcher.join();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(percent.load(), 50);
}

} // namespace
} // namespace fenwave
