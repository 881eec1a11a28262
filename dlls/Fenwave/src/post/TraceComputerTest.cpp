/*
 * Writes small field files into a scratch folder and runs `TraceComputer::calcoutput` over them.
 * The tests check the incident and ideal-course corrections, the field traces' choice of fields,
 * arrays and phase, the filter, the reference variable, and how read failures and receiver
 * failures are reported. Each test sets `params` first and then calls `compute`, which builds a
 * new computer for that file.
 */
#include "post/TraceComputer.h"

#include "run/FenwaveTestSupport.h"
#include "post/PostTestSupport.h"
#include "post/Receiver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace fenwave::post {
namespace {

using Complex = std::complex<double>;
using fixture::arraySignals;
using fixture::FieldPoint;
using fixture::kLocalizerCdiScale;
using fixture::kRadiansPerDegree;

// A scale of 1 selects a nominal-CDI ratio trace and any other scale a CDI-of-sum trace in
// microamps; both depths are set equal.
TraceDefinition cdiTrace(double depth, double scale)
{
    TraceDefinition t;
    t.outputType = scale == 1.0 ? kCdiOfNominal : kCdiOfSum;
    t.unitsCode = scale == 1.0 ? kRatio : kMicroAmps;
    t.scale = scale;
    t.course.m1 = t.course.m2 = depth;
    t.course.sboFactor = 1.0;
    return t;
}

TraceDefinition computedFieldTrace(int outputType, int arraySelect, int fieldType, int units)
{
    TraceDefinition t;
    t.outputType = outputType;
    t.arraySelect = arraySelect;
    t.fieldType = fieldType;
    t.unitsCode = units;
    return t;
}

class TraceComputerTest : public ::testing::Test {
protected:
    // The header count is always `points.size()`, and the trailing "/" is needed because
    // `calcoutput` appends the file name directly.
    int compute(const std::vector<FieldPoint>& points, double sampleTime = 1.0, double timeConstant = 2.0)
    {
        fixture::writeBytes(folder.file("run.FLD"),
                            fixture::fieldFileBytes(static_cast<std::int32_t>(points.size()), sampleTime,
                                                    timeConstant, points));
        params.dataName = "run";
        computer = std::make_unique<TraceComputer>(params, log.listing());
        return computer->calcoutput(folder.path() + "/");
    }
    const std::vector<double>& trace(std::size_t d) const { return computer->out_data().at(d); }

    fenwave::test::ScratchFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    fenwave::test::MemoryListing log;
    PostParameters params;
    std::unique_ptr<TraceComputer> computer;
};

TEST_F(TraceComputerTest, IncidentCorrectionLeavesTheScatterersShare)
{
    TraceDefinition corrected = cdiTrace(0.2, kLocalizerCdiScale);
    corrected.correctionsCode = kSubtractIncident;
    params.traces = {cdiTrace(0.2, kLocalizerCdiScale), corrected};
    FieldPoint point;
    point.incident = arraySignals(0, 1.0, 0.1);
    point.scattered = arraySignals(0, 0.0, 0.2875);
    ASSERT_EQ(compute({point}), 0) << log.text();
    // The full trace has both shares, 0.1 + 0.2875; the corrected trace subtracts the
    // incident-only 0.1 and keeps 0.2875 times the scale.
    EXPECT_NEAR(trace(0)[0], (0.1 + 0.2875) * kLocalizerCdiScale, 1e-9);
    EXPECT_NEAR(trace(1)[0], 0.2875 * kLocalizerCdiScale, 1e-9);
}

struct IdealCourseCase {
    const char* name;
    int ilsType;
    std::array<double, 3> point;
    IdealCourse ideal;
    double expected;
};

class TraceComputerIdealCourse : public TraceComputerTest, public ::testing::WithParamInterface<IdealCourseCase> {};

// With no sidebands the CDI is 0, so the value is minus the ideal course.
TEST_P(TraceComputerIdealCourse, SubtractsTheIdealDeviation)
{
    const IdealCourseCase& c = GetParam();
    params.ilsType = c.ilsType;
    TraceDefinition t = cdiTrace(c.ilsType == kLocalizer ? 0.2 : 0.4, 1.0);
    t.correctionsCode = kSubtractIdealCourse;
    t.idealCourse = c.ideal;
    params.traces = {t};
    FieldPoint point;
    point.position = c.point;
    point.incident = arraySignals(0, 1.0, 0.0);
    ASSERT_EQ(compute({point}), 0) << log.text();
    EXPECT_NEAR(trace(0)[0], c.expected, 1e-12);
}

// Azimuth 1 degree with a nominal of 0 and a half sector of 2 gives -0.0875. Elevation 3.5 degrees
// with a nominal of 3 and a half sector of 0.7 gives -0.125. A zero half sector subtracts nothing.
INSTANTIATE_TEST_SUITE_P(
    TraceComputer, TraceComputerIdealCourse,
    ::testing::Values(
        IdealCourseCase{"LocalizerAzimuth", kLocalizer,
                        {100.0 + 1000.0 * std::cos(1.0 * kRadiansPerDegree), 50.0 + 1000.0 * std::sin(1.0 * kRadiansPerDegree), 30.0},
                        {100.0, 50.0, 0.0, 0.0, 2.0},
                        -(1.0 - 0.0) * 0.175 / 2.0},
        IdealCourseCase{"GlideSlopeElevation", kGlideSlope,
                        {1000.0 * std::cos(3.5 * kRadiansPerDegree), 0.0, 10.0 + 1000.0 * std::sin(3.5 * kRadiansPerDegree)},
                        {0.0, 0.0, 10.0, 3.0, 0.7},
                        -(3.5 - 3.0) * 0.175 / 0.7},
        IdealCourseCase{"ZeroHalfSectorSubtractsNothing", kLocalizer, {500.0, 80.0, 0.0}, {0.0, 0.0, 0.0, 0.0, 0.0},
                        0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TraceComputerTest, FieldTracesTakeTheirFieldsArrayAndPhase)
{
    TraceDefinition courseSboPhase = computedFieldTrace(kSboField, kCourseArray, kIncidentAndScattered, kPhaseDegrees);
    courseSboPhase.course.sboFactor = std::polar(1.0, 30.0 * kRadiansPerDegree);
    TraceDefinition clearanceSboPhase = computedFieldTrace(kSboField, kClearanceArray, kIncidentOnly, kPhaseDegrees);
    clearanceSboPhase.clearance.sboFactor = 1.0;
    clearanceSboPhase.clearance.clearanceScale = -1.0;
    params.traces = {computedFieldTrace(kCsbField, kCourseArray, kIncidentOnly, kRelativeAmplitude),
                     computedFieldTrace(kCsbField, kCourseArray, kScatteredOnly, kRelativeAmplitude),
                     computedFieldTrace(kCsbField, kCourseArray, kIncidentAndScattered, kRelativeAmplitude),
                     courseSboPhase, clearanceSboPhase};
    FieldPoint point;
    point.incident = arraySignals(0, 2.0, 0.1) + arraySignals(1, 0.3, std::polar(0.2, 10.0 * kRadiansPerDegree));
    point.scattered = arraySignals(0, 0.5, 0.0);
    ASSERT_EQ(compute({point}), 0) << log.text();
    // One reference, the strongest course carrier: incident plus scattered.
    EXPECT_DOUBLE_EQ(trace(0)[0], 2.0 / 2.5);
    EXPECT_DOUBLE_EQ(trace(1)[0], 0.5 / 2.5);
    EXPECT_DOUBLE_EQ(trace(2)[0], 1.0);
    // The course SBO has phase 0, so the 30-degree SBO factor alone sets it. The clearance SBO's
    // 10 degrees becomes -170 under a clearance scale of -1.
    EXPECT_NEAR(trace(3)[0], 30.0, 1e-12);
    EXPECT_NEAR(trace(4)[0], 10.0 - 180.0, 1e-12);
}

TEST_F(TraceComputerTest, FilterRunsWithTheFileTimesOnFilteredTracesOnly)
{
    TraceDefinition filtered = cdiTrace(0.2, 1.0);
    filtered.filterCode = 1;
    params.traces = {cdiTrace(0.2, 1.0), filtered};
    FieldPoint before;
    before.incident = arraySignals(0, 1.0, 0.0);
    FieldPoint after;
    after.incident = arraySignals(0, 1.0, 0.1);
    const double t = 0.5;
    const double tau = 3.0;
    ASSERT_EQ(compute({before, after, after}, t, tau), 0) << log.text();
    EXPECT_NEAR(trace(0)[1], 0.1, 1e-12);
    EXPECT_EQ(trace(1)[0], trace(0)[0]);
    // The second filtered value is 0.5 × (0.1 + 0.0) / (0.5 + 6) from the current and previous
    // inputs, while the first passes through unchanged.
    EXPECT_NEAR(trace(1)[1], t * (0.1 + 0.0) / (t + 2.0 * tau), 1e-12);
}

TEST_F(TraceComputerTest, ReferenceVariableOfEveryPoint)
{
    params.referenceCode = 20;
    params.referenceX = 3.0;
    params.distanceUnitsCode = 1;
    params.traces = {cdiTrace(0.2, 1.0)};
    FieldPoint near;
    near.position = {0.0, 4.0, 9.0};
    near.incident = arraySignals(0, 1.0, 0.0);
    FieldPoint far = near;
    far.position = {3.0, 10.0, 9.0};
    ASSERT_EQ(compute({near, far}), 0) << log.text();
    // With the reference x at 3 and y left at its default, the horizontal ranges come out as 5 and
    // 10 feet, converted to metres by units code 1.
    EXPECT_EQ(computer->position(), (std::vector<double>{5.0 * 0.3048, 10.0 * 0.3048}));
}

TEST_F(TraceComputerTest, ValueThatIsNotFiniteIsAReadError)
{
    params.traces = {cdiTrace(0.2, 1.0)};
    FieldPoint point;
    point.incident = arraySignals(0, 1.0, 0.0);
    // A NaN in the incident record is rejected when the record is read, so the log names point 1
    // as a read error and the final finiteness check never runs.
    point.incident.values[13] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(compute({point}), -1);
    EXPECT_EQ(log.text(), "ERROR! Reading incident fields at obs pt 1\n");
}

TEST_F(TraceComputerTest, ReceiverFailureNamesThePointFromZero)
{
    params.traces = {cdiTrace(0.2, 1.0)};
    FieldPoint good;
    good.incident = arraySignals(0, 1.0, 0.0);
    // The second, empty point fails in the receiver; its message is followed by a zero-based index
    // of 1.
    EXPECT_EQ(compute({good, FieldPoint{}}), kNoSignal);
    EXPECT_EQ(log.text(), "ERROR! No signal in receiver().\nERROR! at observation point 1.\n");
}

} // namespace
} // namespace fenwave::post
