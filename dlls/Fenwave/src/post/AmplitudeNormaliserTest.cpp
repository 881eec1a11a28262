/*
 * Checks normaliseAmplitudeTraces: which trace class sets the common reference, how dB and
 * relative traces are converted, and that phase and CDI traces are left alone.
 */
#include "post/AmplitudeNormaliser.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fenwave::post {
namespace {

// Builds a trace with only the three fields the normaliser reads.
TraceDefinition fieldTrace(int outputType, int arraySelect, int units)
{
    TraceDefinition t;
    t.outputType = outputType;
    t.arraySelect = arraySelect;
    t.unitsCode = units;
    return t;
}

TEST(AmplitudeNormaliser, EveryAmplitudeTraceTakesTheCourseCarrierAsReference)
{
    const std::vector<TraceDefinition> traces{
        fieldTrace(kCsbField, kCourseArray, kDecibels), fieldTrace(kCsbField, kClearanceArray, kDecibels),
        fieldTrace(kSboField, kCourseArray, kRelativeAmplitude), fieldTrace(kSboField, kCourseArray, kPhaseDegrees),
        fieldTrace(kCdiOfSum, kCourseArray, kMicroAmps)};
    // The CSB course trace holds the largest class-1 value, 2.0, so every amplitude trace is
    // divided by 2.
    std::vector<std::vector<double>> out{{2.0, 1.0}, {0.5, 0.0}, {1.0, 0.5}, {30.0, -40.0}, {150.0, 3.0}};
    normaliseAmplitudeTraces(traces, out);

    EXPECT_DOUBLE_EQ(out[0][0], 0.0);
    EXPECT_DOUBLE_EQ(out[0][1], 20.0 * std::log10(1.0 / 2.0));
    EXPECT_DOUBLE_EQ(out[1][0], 20.0 * std::log10(0.5 / 2.0));
    // 0.0 / 2.0 falls below the 1e-7 quotient floor and becomes -140 dB.
    EXPECT_EQ(out[1][1], -140.0);
    EXPECT_DOUBLE_EQ(out[2][0], 1.0 / 2.0);
    EXPECT_DOUBLE_EQ(out[2][1], 0.5 / 2.0);
    EXPECT_EQ(out[3], (std::vector<double>{30.0, -40.0}));
    EXPECT_EQ(out[4], (std::vector<double>{150.0, 3.0}));
}

TEST(AmplitudeNormaliser, ReferenceFallsToTheFirstClassWithASignal)
{
    // Class order: CSB course, CSB clearance, SBO course, SBO clearance.
    const std::vector<TraceDefinition> traces{fieldTrace(kSboField, kClearanceArray, kRelativeAmplitude),
                                              fieldTrace(kCsbField, kCourseArray, kRelativeAmplitude),
                                              fieldTrace(kSboField, kCourseArray, kRelativeAmplitude)};
    // The CSB course trace is all zero and there is no CSB clearance trace, so the reference is
    // the SBO course maximum of 4.0, and the SBO clearance trace rises to 2.
    std::vector<std::vector<double>> out{{8.0}, {0.0}, {4.0}};
    normaliseAmplitudeTraces(traces, out);
    EXPECT_DOUBLE_EQ(out[0][0], 8.0 / 4.0);
    EXPECT_DOUBLE_EQ(out[1][0], 0.0);
    EXPECT_DOUBLE_EQ(out[2][0], 1.0);
}

TEST(AmplitudeNormaliser, NoSignalAnywhereShowsTheDecibelFloor)
{
    const std::vector<TraceDefinition> traces{fieldTrace(kCsbField, kCourseArray, kDecibels),
                                              fieldTrace(kSboField, kCourseArray, kRelativeAmplitude)};
    std::vector<std::vector<double>> out{{0.0, 0.0}, {0.0, 0.0}};
    normaliseAmplitudeTraces(traces, out);
    // With a reference of 0, every dB value is the floor and a relative trace keeps its raw
    // values.
    EXPECT_EQ(out[0], (std::vector<double>{-140.0, -140.0}));
    EXPECT_EQ(out[1], (std::vector<double>{0.0, 0.0}));
}

} // namespace
} // namespace fenwave::post
