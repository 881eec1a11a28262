// Whole simulation runs without scatterers, read back from their listing.
#include "input/FlightSegmentRecord.h"
#include "physics/PolynomialRoots.h"
#include "run/RunChannels.h"
#include "driver/SimulationDriver.h"
#include "input/VorModelInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace torvane {
namespace {

// Runs whole simulations through VorModelInput and run_simulation, with no scatterer records, and
// reads the results back from the listing. runWithoutScatterers fills the model with the VOR
// parameters, ground type 2 and the flight segments. It runs the simulation under runGuarded into
// a temporary listing file, then rewinds that file and keeps both its full text and every line
// that parses as five semicolon-separated numbers. The tests check the row counts that the segment
// steps give, the symmetries of the bearing error, and the run-time error code with its message.
// Each test builds its own model and listing, so no state is shared between tests.
struct Row {
    double abscissa, bearingError, direct, scattered, total;
};

// code is the value that runGuarded returns, and the tests expect 0 on success and 7 on a run-time
// error; rows holds only the listing lines that parsed as five numbers.
struct RunResult {
    int code = 0;
    std::string listing;
    std::vector<Row> rows;
};

// The EXPECT_EQ checks report a setter that fails but let the run go on, so the test still fails
// with the setter named; the segment count is set before any setSegment call fills it.
RunResult runWithoutScatterers(const VorParameters& vor, const std::vector<FlightSegmentRecord>& segments)
{
    VorModelInput model;
    EXPECT_EQ(model.setVorParameters(vor), 0);
    EXPECT_EQ(model.setGroundType(2), 0);
    EXPECT_EQ(model.setSegmentCount(int(segments.size())), 0);
    for (std::size_t i = 0; i < segments.size(); ++i)
        EXPECT_EQ(model.setSegment(int(i), segments[i]), 0);

    std::ostringstream console;
    std::atomic<int> progress{0};
    // stop stays false, so the run goes on to its last point.
    const std::atomic<bool> stop{false};
    const RunChannels channels{console, nullptr, progress, stop};
    // The temporary file is closed by fclose when the unique_ptr leaves scope; runGuarded is given
    // the same file through its first lambda, so an error message lands in the listing read below.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> listing(std::tmpfile(), std::fclose);
    RunResult result;
    result.code = runGuarded([&] { return listing.get(); },
                             [&] { return run_simulation(model, listing.get(), channels); });
    // The simulation leaves the file position at its end, so without the rewind fgets would read
    // nothing and rows would stay empty.
    std::rewind(listing.get());
    char line[512];
    while (std::fgets(line, sizeof line, listing.get()) != nullptr) {
        result.listing += line;
        Row row{};
        // Header and text lines convert fewer than five fields and are kept only in listing.
        if (std::sscanf(line, "%lf; %lf; %lf; %lf; %lf", &row.abscissa, &row.bearingError, &row.direct,
                        &row.scattered, &row.total) == 5)
            result.rows.push_back(row);
    }
    return result;
}

// Every VorParameters field except the type and the frequency keeps its default.
RunResult runWithoutScatterers(int vorType, double frequency, const std::vector<FlightSegmentRecord>& segments)
{
    VorParameters vor;
    vor.vorType = vorType;
    vor.frequency = frequency;
    return runWithoutScatterers(vor, segments);
}

// Orbit of 10 NMi at 1000 ft.
FlightSegmentRecord orbit(double start, double end, double step) { return {1, start, 10.0, 1000.0, end, 10.0, 1000.0, step}; }

TEST(FieldRunTest, ConventionalOrbitShowsTheOctantalPattern)
{
    // The orbit from 0 to 352.5 in steps of 7.5 gives trunc(352.5 / 7.5 + 1.5) = 48 rows, one
    // every 7.5 degrees and never 360 itself.
    const RunResult run = runWithoutScatterers(1, 113.0, {orbit(0.0, 352.5, 7.5)});
    ASSERT_EQ(run.code, 0);
    ASSERT_EQ(run.rows.size(), 48u);
    double largest = 0.0;
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        const Row& row = run.rows[i];
        EXPECT_EQ(row.abscissa, 7.5 * double(i));
        // With no scatterers the scattered part is exactly zero, so the total equals the direct
        // field.
        EXPECT_EQ(row.scattered, 0.0);
        EXPECT_EQ(row.direct, row.total);
        // Zero on every multiple of 45, mirrored with opposite sign about it.
        if (i % 6 == 0) {
            EXPECT_LT(std::fabs(row.bearingError), 1e-6) << row.abscissa;
        } else if (i > 6) {
            // Row i - 2 * (i % 6) mirrors row i about the nearest lower multiple of 45 (six steps
            // of 7.5): for example row 8 at 60 degrees pairs with row 4 at 30 degrees. The first
            // octant is skipped because there the index would be negative.
            EXPECT_NEAR(row.bearingError, -run.rows[i - 2 * (i % 6)].bearingError, 2e-5) << row.abscissa;
        }
        largest = std::max(largest, std::fabs(row.bearingError));
    }
    // The largest error must lie between 0.1 and 1 degree, so a pattern of all zeros does not
    // pass.
    EXPECT_GT(largest, 0.1);
    EXPECT_LT(largest, 1.0);
}

TEST(FieldRunTest, OrbitAcrossNorthKeepsItsAbscissasAndSmallErrors)
{
    // The end radial 10 counts as 370, which gives trunc(20 / 5 + 1.5) = 5 rows with abscissas 350
    // to 370 that are not wrapped past 360.
    const RunResult run = runWithoutScatterers(1, 113.0, {orbit(350.0, 10.0, 5.0)});
    ASSERT_EQ(run.code, 0);
    ASSERT_EQ(run.rows.size(), 5u);
    for (std::size_t i = 0; i < run.rows.size(); ++i) {
        EXPECT_EQ(run.rows[i].abscissa, 350.0 + 5.0 * double(i));
        EXPECT_LT(std::fabs(run.rows[i].bearingError), 1.0) << run.rows[i].abscissa;
    }
}

TEST(FieldRunTest, RadialAndRnavSegmentsUseThePointsOwnRadial)
{
    // On radial 22.5 the octantal error is near its largest; with the
    // distance in NMi taken for a radial it would be tens of degrees.
    const RunResult radial = runWithoutScatterers(1, 113.0, {{2, 22.5, 2.0, 1000.0, 22.5, 10.0, 1000.0, 1.0}});
    // 8 NMi in steps of 1 NMi give trunc(8 + 1.5) = 9 rows.
    ASSERT_EQ(radial.code, 0);
    ASSERT_EQ(radial.rows.size(), 9u);
    // The RNAV segment has the same ends, so it flies the same points and only its abscissa (the
    // distance still to fly) differs; its bearing error must match the radial's to 1e-9.
    const RunResult rnav = runWithoutScatterers(1, 113.0, {{3, 22.5, 2.0, 1000.0, 22.5, 10.0, 1000.0, 1.0}});
    ASSERT_EQ(rnav.rows.size(), 9u);
    for (std::size_t i = 0; i < radial.rows.size(); ++i) {
        EXPECT_NEAR(radial.rows[i].bearingError, 0.373, 0.01) << radial.rows[i].abscissa;
        EXPECT_NEAR(rnav.rows[i].bearingError, radial.rows[i].bearingError, 1e-9);
    }
}

// A counterpoise on the ground puts every rim point in the ground's mirror
// plane. Flown along a radial no element is favoured, so the error stays
// near 0; a position reached by two flights (which differ in its last bits)
// gives the same row in both, and the rows are those of a counterpoise a
// hair above the ground.
TEST(FieldRunTest, CounterpoiseOnTheGroundGivesTheSameRowsOnOverlappingFlights)
{
    VorParameters vor;
    vor.antennaHeight = 10.0;
    vor.counterpoiseHeight = 0.0;
    // 1 to 5 NMi gives 5 rows and 1 to 6 NMi gives 6, so the first five positions are shared by
    // both flights.
    const RunResult toFive = runWithoutScatterers(vor, {{2, 45.0, 1.0, 500.0, 45.0, 5.0, 500.0, 1.0}});
    const RunResult toSix = runWithoutScatterers(vor, {{2, 45.0, 1.0, 500.0, 45.0, 6.0, 500.0, 1.0}});
    // raised flies the same six points with the counterpoise 1e-5 above the ground.
    vor.counterpoiseHeight = 1e-5;
    const RunResult raised = runWithoutScatterers(vor, {{2, 45.0, 1.0, 500.0, 45.0, 6.0, 500.0, 1.0}});
    ASSERT_EQ(toFive.code, 0);
    ASSERT_EQ(toSix.code, 0);
    ASSERT_EQ(raised.code, 0);
    ASSERT_EQ(toFive.rows.size(), 5u);
    ASSERT_EQ(toSix.rows.size(), 6u);
    ASSERT_EQ(raised.rows.size(), 6u);
    for (std::size_t i = 0; i < toSix.rows.size(); ++i) {
        const Row& row = toSix.rows[i];
        EXPECT_LT(std::fabs(row.bearingError), 1e-6) << row.abscissa;
        // The direct field must agree with the raised counterpoise to within 1e-4 of its size.
        EXPECT_NEAR(raised.rows[i].direct, row.direct, 1e-4 * row.direct) << row.abscissa;
        if (i < toFive.rows.size()) {
            EXPECT_LT(std::fabs(toFive.rows[i].bearingError), 1e-6) << row.abscissa;
            // Within the listing's six digits.
            EXPECT_NEAR(toFive.rows[i].direct, row.direct, 1e-5 * row.direct) << row.abscissa;
        }
    }
}

TEST(FieldRunTest, DopplerAndMountainTopRunsComplete)
{
    // Type 2 is flown on orbit 0 to 350 in steps of 10, which gives trunc(35 + 1.5) = 36 rows.
    const RunResult doppler = runWithoutScatterers(2, 113.0, {orbit(0.0, 350.0, 10.0)});
    ASSERT_EQ(doppler.code, 0);
    ASSERT_EQ(doppler.rows.size(), 36u);
    for (const Row& row : doppler.rows) {
        EXPECT_TRUE(std::isfinite(row.bearingError));
        // The error must be finite and stay within half a turn.
        EXPECT_LT(std::fabs(row.bearingError), 180.0);
        EXPECT_GT(row.total, 0.0);
    }
    // Type 3 is flown from 0 to 90 in steps of 30, which gives trunc(3 + 1.5) = 4 rows, each with
    // a bearing error of exactly zero.
    const RunResult mountainTop = runWithoutScatterers(3, 113.0, {orbit(0.0, 90.0, 30.0)});
    ASSERT_EQ(mountainTop.code, 0);
    ASSERT_EQ(mountainTop.rows.size(), 4u);
    for (const Row& row : mountainTop.rows) {
        EXPECT_EQ(row.bearingError, 0.0);
        EXPECT_GT(row.total, 0.0);
    }
}

TEST(FieldRunTest, FrequencyOfZeroEndsTheRunWithARunTimeErrorNotANumber)
{
    testing::internal::CaptureStdout();  // the antenna system's diagnostics
    const RunResult run = runWithoutScatterers(1, 0.0, {orbit(0.0, 90.0, 30.0)});
    // Ends the capture and throws the captured text away, so the diagnostics stay out of the test
    // output.
    testing::internal::GetCapturedStdout();
    // Code 7 is the same run-time error code as in the rim solver test below; no rows may be
    // written before it.
    EXPECT_EQ(run.code, 7);
    EXPECT_TRUE(run.rows.empty());
    // The listing's "%E" columns print a NaN or an infinity in capitals.
    EXPECT_EQ(run.listing.find("NAN"), std::string::npos);
    EXPECT_EQ(run.listing.find("INF"), std::string::npos);
    EXPECT_NE(run.listing.find("not finite"), std::string::npos) << run.listing;
}

// Ignores its arguments and returns 1, which polynomialRoots treats as a failure.
int failingSolver(int, Complex*, Complex*) { return 1; }

TEST(FieldRunTest, RimSolverFailureEndsTheRunWithCodeSevenAndItsMessage)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> listing(std::tmpfile(), std::fclose);
    // runGuarded is called without any simulation: the failure raised inside polynomialRoots by
    // the failing solver has to reach runGuarded, which returns 7 and writes its message to the
    // listing.
    const int code = runGuarded([&] { return listing.get(); }, [] {
        polynomialRoots(std::vector<Complex>{{1, 0}, {0, 0}, {-1, 0}}, failingSolver);
        return 0;
    });
    EXPECT_EQ(code, 7);
    std::rewind(listing.get());
    // The buffer holds at most 127 bytes, and the string is built from the count read, so it does
    // not depend on a terminator.
    char text[128] = {};
    const std::size_t length = std::fread(text, 1, sizeof text - 1, listing.get());
    EXPECT_EQ(std::string(text, length), "The algorithm failed to compute eigenvalues.\n");
}

}  // namespace
}  // namespace torvane
