/*
 * Checks the receiver model on hand-built field sums. Some tests call `receiver` directly on sums
 * already in the prepared carrier, minus and plus form. Others give raw array signals from the
 * fixture to `receiverValue`, which prepares a copy first. Together they pin the CDI and flag
 * arithmetic, how balance and SBO phase and amplitude act, how two arrays mix, and the exact log
 * text and code of each failure.
 */
#include "post/Receiver.h"

#include "run/FenwaveTestSupport.h"
#include "post/PostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace fenwave::post {
namespace {

using Complex = std::complex<double>;
using fixture::kLocalizerCdiScale;

// Flag traces are scaled by this; with it, a depth sum of 0.4 gives 0.4 times this value in the
// FlagMicroamps case.
constexpr double kLocalizerFlagScale = 967.741935483871;

// Centres the two depths on `depth` and splits them by `balance`; for example, depth 0.2 and
// balance 0.02 give m1 0.19 and m2 0.21.
SignalLine signalLine(double depth, double balance, Complex sboFactor)
{
    SignalLine line;
    line.m1 = depth - balance / 2.0;
    line.m2 = depth + balance / 2.0;
    line.sboFactor = sboFactor;
    return line;
}

// Both signal lines start at depth 0.2 with no balance and a unit SBO factor, and the clearance
// scale is 1, so a case changes only what it sets.
TraceDefinition trace(int outputType, int arraySelect, double scale)
{
    TraceDefinition t;
    t.outputType = outputType;
    t.arraySelect = arraySelect;
    t.scale = scale;
    t.course = signalLine(0.2, 0.0, 1.0);
    t.clearance = signalLine(0.2, 0.0, 1.0);
    t.clearance.clearanceScale = 1.0;
    return t;
}

// Sums already holding carrier, and carrier minus and plus sidebands.
FieldSums prepared(Complex carrier, Complex difference, Complex sum)
{
    // Filling only the course slots leaves every other slot empty, so no clearance carrier takes
    // part.
    FieldSums sums;
    sums.setSlot(kCourseCsb, carrier);
    sums.setSlot(kCourseDifference, difference);
    sums.setSlot(kCourseSum, sum);
    return sums;
}

TEST(Receiver, LocalizerCdiOfDdm0155IsFullScale150Microamps)
{
    // Depths 0.1225 and 0.2775: their difference is 0.155 of their sum / 0.4,
    // on a carrier of amplitude 2 with an arbitrary phase.
    const Complex turn = std::polar(2.0, 0.7);
    TraceDefinition t = trace(kCdiOfSum, kCourseArray, kLocalizerCdiScale);
    // Depths of 1 make the prepared difference and sum the tones themselves, so the ratio comes
    // straight from 0.1225 and 0.2775.
    t.course.m1 = t.course.m2 = 1.0;
    fenwave::test::MemoryListing log;
    double value = 0.0;
    ASSERT_EQ(receiver(t, 1.0, prepared(turn, 0.1225 * turn, 0.2775 * turn), log.listing(), value), kReceiverOk);
    // Read together, the two expectations fix kLocalizerCdiScale at 150 × 0.4 / 0.155.
    EXPECT_NEAR(value, 0.155 / 0.4 * kLocalizerCdiScale, 1e-9);
    EXPECT_NEAR(value, 150.0, 1e-9);
    // An empty log shows that a successful evaluation writes nothing.
    EXPECT_EQ(log.text(), "");
}

struct CourseCase {
    const char* name;
    int outputType;
    double scale;
    double balance;
    Complex sboFactor;
    // SBO amplitude relative to a CSB of 1, passed to `fixture::arraySignals` for array 0.
    double sboPerCsb;
    double expected;
};

class ReceiverCourseSignals : public ::testing::TestWithParam<CourseCase> {};

// Course CSB 1 and SBO s at depth 0.2 give depths 0.2 (1 - s) and 0.2 (1 + s)
// before the balance shifts them by -/+ balance / 2.
TEST_P(ReceiverCourseSignals, ValueFollowsFromTheDepths)
{
    const CourseCase& c = GetParam();
    TraceDefinition t = trace(c.outputType, kCourseArray, c.scale);
    t.course = signalLine(0.2, c.balance, c.sboFactor);
    fenwave::test::MemoryListing log;
    double value = 0.0;
    ASSERT_EQ(receiverValue(t, fixture::arraySignals(0, 1.0, c.sboPerCsb), log.listing(), value), kReceiverOk);
    EXPECT_NEAR(value, c.expected, 1e-9);
}

// Worked from s = 0.3875: the depths are 0.1225 and 0.2775, their difference is 0.155 and 0.155 /
// 0.4 = 0.3875. Balance 0.02 alone gives depths 0.19 and 0.21, so 0.02 / 0.4 = 0.05. A quadrature
// SBO leaves the depths equal, and an SBO factor of 0.5 halves s.
INSTANTIATE_TEST_SUITE_P(
    Receiver, ReceiverCourseSignals,
    ::testing::Values(
        CourseCase{"CdiOfSumMicroamps", kCdiOfSum, kLocalizerCdiScale, 0.0, 1.0, 0.3875,
                   0.4 * 0.3875 / 0.4 * kLocalizerCdiScale},
        CourseCase{"CdiOfNominalDdm", kCdiOfNominal, 1.0, 0.0, 1.0, 0.3875, 0.4 * 0.3875 / 0.4},
        CourseCase{"NegativeSidebandsGiveNegativeCdi", kCdiOfSum, kLocalizerCdiScale, 0.0, 1.0, -0.2,
                   -0.2 * kLocalizerCdiScale},
        CourseCase{"FlagMicroamps", kFlag, kLocalizerFlagScale, 0.0, 1.0, 0.3875, 0.4 * kLocalizerFlagScale},
        CourseCase{"FlagModulationDepth", kFlag, 1.0, 0.0, 1.0, 0.3875, 0.4},
        CourseCase{"BalanceAloneGivesItsDdm", kCdiOfNominal, 1.0, 0.02, 1.0, 0.0, 0.02 / 0.4},
        CourseCase{"SidebandsInQuadratureGiveNoDeviation", kCdiOfSum, kLocalizerCdiScale, 0.0,
                   Complex(0.0, 1.0), 0.3875, 0.0},
        CourseCase{"SboAmplitudeFactorScalesTheSidebands", kCdiOfNominal, 1.0, 0.0, 0.5, 0.3875,
                   0.4 * 0.3875 * 0.5 / 0.4}),
    [](const auto& info) { return std::string(info.param.name); });

struct MagnitudeCase {
    const char* name;
    int slot;
    double magnitude;
    double expected;
};

class ReceiverMagnitudeSlots : public ::testing::TestWithParam<MagnitudeCase> {};

// Slot 12 takes the course m1 and slot 13 the course m2, halved, into the
// tones of the first and the second depth; slot 16 enters the first unhalved.
TEST_P(ReceiverMagnitudeSlots, EnterTheirToneWithTheirDepth)
{
    const MagnitudeCase& c = GetParam();
    TraceDefinition t = trace(kFlag, kCourseArray, 1.0);
    t.course.m1 = 0.1;
    t.course.m2 = 0.3;
    FieldSums sums = prepared(1.0, 0.0, 0.0);
    // Writes one raw slot after preparation, so only that slot's magnitude reaches the flag value.
    sums.values[static_cast<std::size_t>(c.slot)] = c.magnitude;
    fenwave::test::MemoryListing log;
    double value = 0.0;
    ASSERT_EQ(receiver(t, 1.0, sums, log.listing(), value), kReceiverOk);
    EXPECT_NEAR(value, c.expected, 1e-15);
}

// Slot 12 gives 0.5 × 0.1 / 2 = 0.025 and slot 13 gives 0.5 × 0.3 / 2 = 0.075. Slots 16 and 17
// pass their 0.2 through unchanged.
INSTANTIATE_TEST_SUITE_P(Receiver, ReceiverMagnitudeSlots,
                         ::testing::Values(MagnitudeCase{"Slot12", 12, 0.5, 0.5 * 0.1 / 2.0},
                                           MagnitudeCase{"Slot13", 13, 0.5, 0.5 * 0.3 / 2.0},
                                           MagnitudeCase{"Slot16", 16, 0.2, 0.2},
                                           MagnitudeCase{"Slot17", 17, 0.2, 0.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Receiver, StrongerCourseCarrierCapturesTheReceiver)
{
    const TraceDefinition courseOnly = trace(kCdiOfSum, kCourseArray, kLocalizerCdiScale);
    const TraceDefinition both = trace(kCdiOfSum, kBothArrays, kLocalizerCdiScale);
    const FieldSums course = fixture::arraySignals(0, 1.0, 0.3875);
    // A carrier and sidebands of 1e-9 next to a course carrier of 1 should move the mixed value by
    // less than the 1e-5 tolerance below.
    const FieldSums faintClearance = fixture::arraySignals(1, 1e-9, 1e-9);
    fenwave::test::MemoryListing log;
    double alone = 0.0;
    double captured = 0.0;
    ASSERT_EQ(receiverValue(courseOnly, course, log.listing(), alone), kReceiverOk);
    ASSERT_EQ(receiverValue(both, course + faintClearance, log.listing(), captured), kReceiverOk);
    // 0.3875 is the full-scale ratio from the first test, so 150 here.
    EXPECT_NEAR(alone, 150.0, 1e-9);
    EXPECT_NEAR(captured, alone, 1e-5);
}

TEST(Receiver, SwappingTheArraysKeepsTheValue)
{
    const TraceDefinition both = trace(kCdiOfSum, kBothArrays, kLocalizerCdiScale);
    fenwave::test::MemoryListing log;
    double forward = 0.0;
    double swapped = 0.0;
    // Each call gives both arrays the same signal lines and a clearance scale of 1, so the value
    // can depend only on the pair of signals and not on which array holds which.
    ASSERT_EQ(receiverValue(both, fixture::arraySignals(0, 1.0, 0.1) + fixture::arraySignals(1, 0.5, 0.3),
                            log.listing(), forward),
              kReceiverOk);
    ASSERT_EQ(receiverValue(both, fixture::arraySignals(0, 0.5, 0.3) + fixture::arraySignals(1, 1.0, 0.1),
                            log.listing(), swapped),
              kReceiverOk);
    EXPECT_NEAR(forward, swapped, 1e-9);
    // Neither array alone: the capture mix lies between their own values.
    EXPECT_GT(forward, 0.1 * kLocalizerCdiScale);
    // On their own the arrays would give 0.1 and 0.3 times the scale; the upper bound is looser
    // than that.
    EXPECT_LT(forward, 0.6 * kLocalizerCdiScale);
}

struct ReceiverFailureCase {
    const char* name;
    int arraySelect;
    // Passed straight to `receiver` as the clearance carrier factor, instead of the value
    // `prepareReceiverSums` would return.
    double clearanceFactor;
    FieldSums sums;
    int expected;
    // The exact log text expected, newline included.
    const char* log;
};

class ReceiverFailures : public ::testing::TestWithParam<ReceiverFailureCase> {};

TEST_P(ReceiverFailures, ReportAndReturnTheirCode)
{
    const ReceiverFailureCase& c = GetParam();
    const TraceDefinition t = trace(kCdiOfSum, c.arraySelect, kLocalizerCdiScale);
    fenwave::test::MemoryListing log;
    double value = 0.0;
    EXPECT_EQ(receiver(t, c.clearanceFactor, c.sums, log.listing(), value), c.expected);
    EXPECT_EQ(log.text(), c.log);
}

// The three cases cover no carrier at all, a carrier with zero tones, and two equal carriers
// cancelled by a factor of -1. The first returns kNoSignal and the other two return
// kCdiIndeterminate, each with its own message.
INSTANTIATE_TEST_SUITE_P(
    Receiver, ReceiverFailures,
    ::testing::Values(
        // The clearance carrier is there but not selected.
        ReceiverFailureCase{"CourseOnlyWithoutCourseCarrier", kCourseArray, 1.0, fixture::arraySignals(1, 1.0, 0.2),
                    kNoSignal, "ERROR! No signal in receiver().\n"},
        ReceiverFailureCase{"CarrierWithoutTones", kCourseArray, 1.0, prepared(1.0, 0.0, 0.0), kCdiIndeterminate,
                    "ERROR! in receiver().  No signal -- CDI indeterminate.\n"},
        // A clearance scale of -1 on equal carriers leaves no carrier at all.
        ReceiverFailureCase{"ClearanceScaleCancelsTheCarrier", kBothArrays, -1.0,
                    prepared(1.0, 0.1, 0.3) + fixture::arraySignals(1, 1.0, 0.0), kCdiIndeterminate,
                    "ERROR! in receiver().  No signal -- CDI indeterminate.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenwave::post
