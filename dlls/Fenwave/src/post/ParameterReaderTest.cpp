/*
 * Drives ParameterReader over in-memory parameter files built with fixture::ParameterFile. One
 * valid file is parsed and its fields checked, and a variant tries Windows line ends and
 * glide-slope scales. A table of single edits must each fail with one exact log text. Every
 * refused case starts from validFile, so each expected message also shows that the edit passes all
 * earlier checks.
 */
#include "post/ParameterReader.h"

#include "run/FenwaveTestSupport.h"
#include "post/PostTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace fenwave::post {
namespace {

using fixture::ParameterFile;

struct ReadOutcome {
    int result;
    std::string log;
    PostParameters params;
};

ReadOutcome readText(std::string text)
{
    // fmemopen reads straight from `text`'s buffer, which lives as the by-value parameter until
    // the fclose below; the reader never closes the file.
    std::FILE* file = fmemopen(text.data(), text.size(), "r");
    fenwave::test::MemoryListing log;
    ReadOutcome outcome;
    outcome.result = ParameterReader(file, log.listing()).readparams(outcome.params);
    std::fclose(file);
    outcome.log = log.text();
    return outcome;
}

ParameterFile validFile()
{
    ParameterFile file;
    // Blanks and a tab around the names check that readNameLines trims them.
    file.prefix = "  /data/out/\t";
    file.dataName = " RUN7 ";
    file.outputName = "TRACES";
    file.ilsType = "0";
    file.flightLine = "250.5 1000 -20";
    // Back course 1, reference code 12 and distance units 3, each inside its allowed range.
    file.codesLine = "1 12 3";
    file.groups = {
        ParameterFile::disabled(),
        // CDI of both arrays, filtered, ideal course on the trace line.
        ParameterFile::group("1 0 2 1 1 2 0  10 20 30 1.5 2.5", "5.0 0.02 -90 0.8",
                             "12.0 -0.04 180 2.5 35 1.25 0.7"),
        // CSB of the clearance array: its course line is never parsed.
        ParameterFile::group("1 3 1 0 1 1 3", "not numbers", "6 0.01 45 1 2 0.5 3"),
        ParameterFile::group("2 2 0 2 9 9 1", "1 0 0 1", "x"),
    };
    return file;
}

TEST(ParameterReader, ReadsNamesCodesAndEnabledTraces)
{
    const ReadOutcome out = readText(validFile().text());
    ASSERT_EQ(out.result, 0) << out.log;
    EXPECT_EQ(out.log, "");
    const PostParameters& p = out.params;
    EXPECT_EQ(p.outputPrefix, "/data/out/");
    EXPECT_EQ(p.dataName, "RUN7");
    EXPECT_EQ(p.outputName, "TRACES");
    EXPECT_EQ(p.ilsType, kLocalizer);
    EXPECT_EQ(p.backCourseOffset, 250.5);
    EXPECT_EQ(p.referenceX, 1000.0);
    EXPECT_EQ(p.referenceY, -20.0);
    EXPECT_EQ(p.backCourse, 1);
    EXPECT_EQ(p.referenceCode, 12);
    EXPECT_EQ(p.distanceUnitsCode, 3);
    ASSERT_EQ(p.traces.size(), 3u);

    const TraceDefinition& cdi = p.traces[0];
    EXPECT_EQ(cdi.arraySelect, kBothArrays);
    EXPECT_EQ(cdi.fieldType, kIncidentAndScattered);
    EXPECT_EQ(cdi.filterCode, 1);
    EXPECT_EQ(cdi.correctionsCode, kSubtractIdealCourse);
    EXPECT_EQ(cdi.scale, 387.0967741935484);
    // Localizer depth 0.2 minus half the 0.02 balance gives 0.19; m2 is 0.21.
    EXPECT_DOUBLE_EQ(cdi.course.m1, 0.2 - 0.02 / 2.0);
    EXPECT_DOUBLE_EQ(cdi.course.m2, 0.2 + 0.02 / 2.0);
    // Amplitude 0.8 at -90 degrees gives (0, -0.8); cos leaves a rounding residue, hence the
    // tolerance.
    EXPECT_NEAR(cdi.course.sboFactor.real(), 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(cdi.course.sboFactor.imag(), -0.8);
    // A clearance balance of -0.04 raises m1 to 0.22.
    EXPECT_DOUBLE_EQ(cdi.clearance.m1, 0.2 + 0.04 / 2.0);
    // Phase 180 with amplitude 1.25 lands at -1.25 on the real axis.
    EXPECT_DOUBLE_EQ(cdi.clearance.sboFactor.real(), -1.25);
    EXPECT_EQ(cdi.clearance.clearanceToCourse, 2.5);
    EXPECT_EQ(cdi.clearance.captureAngle, 35.0);
    EXPECT_EQ(cdi.clearance.clearanceScale, 0.7);
    // The first, third and fifth of the five values after the seven codes.
    EXPECT_EQ(cdi.idealCourse.x, 10.0);
    EXPECT_EQ(cdi.idealCourse.z, 30.0);
    EXPECT_EQ(cdi.idealCourse.halfSectorDegrees, 2.5);

    const TraceDefinition& csb = p.traces[1];
    EXPECT_EQ(csb.outputType, kCsbField);
    EXPECT_EQ(csb.fieldType, kIncidentOnly);
    // The filter 1 and corrections 1 written on its line are reset for a field trace.
    EXPECT_EQ(csb.filterCode, 0);
    EXPECT_EQ(csb.correctionsCode, kNoCorrection);
    // Phase 45 and amplitude 0.5 come from the clearance line "6 0.01 45 1 2 0.5 3".
    EXPECT_DOUBLE_EQ(csb.clearance.sboFactor.real(), 0.5 * std::cos(std::numbers::pi / 4.0));

    // A flag trace drops filter and corrections and always sums both fields.
    const TraceDefinition& flag = p.traces[2];
    // Units code 1 gives scale 1, and the 9 9 filter and corrections codes were accepted
    // unchecked.
    EXPECT_EQ(flag.scale, 1.0);
    EXPECT_EQ(flag.filterCode, 0);
    EXPECT_EQ(flag.correctionsCode, kNoCorrection);
    EXPECT_EQ(flag.fieldType, kIncidentAndScattered);
}

TEST(ParameterReader, AcceptsWindowsLineEndsLongestNamesAndGlideSlopeScales)
{
    ParameterFile file = validFile();
    file.ilsType = "1";
    // The longest name line, its line end not counted.
    file.prefix = "/" + std::string(257, 'p') + "/";
    // windowsLineEnds adds a "\r" to every line, which the line reader strips, so the
    // 259-character prefix still fits.
    const ReadOutcome out = readText(fenwave::test::windowsLineEnds(file.text()));
    ASSERT_EQ(out.result, 0) << out.log;
    EXPECT_EQ(out.params.outputPrefix, file.prefix);
    EXPECT_EQ(out.params.outputName, "TRACES");
    // The glide-slope CDI scale in microamps; the depth below is 0.4 minus half the 0.02 balance.
    EXPECT_EQ(out.params.traces[0].scale, 685.7142857142858);
    EXPECT_DOUBLE_EQ(out.params.traces[0].course.m1, 0.4 - 0.02 / 2.0);
}

struct RefusedCase {
    const char* name;
    std::function<void(ParameterFile&)> change;
    // The exact log text, line ends included; the name field names each generated test.
    std::string log;
};

class ParameterReaderRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(ParameterReaderRefuses, WritesItsMessageAndFails)
{
    ParameterFile file = validFile();
    GetParam().change(file);
    const ReadOutcome out = readText(file.text());
    EXPECT_EQ(out.result, -1);
    EXPECT_EQ(out.log, GetParam().log);
}

// A course-array CDI trace with no filter or correction, and course and clearance lines holding
// just enough values.
const std::string kTrace = "1 0 0 2 0 0 0";
const std::string kCourse = "5 0 0 1";
const std::string kClearance = "12 0 0 2 30 1 1";

std::function<void(ParameterFile&)> firstGroup(const std::string& trace, const std::string& course = kCourse,
                                               const std::string& clearance = kClearance)
{
    // Replaces only the first group; the other three stay valid, so the failure is always P1's.
    return [=](ParameterFile& f) { f.groups[0] = ParameterFile::group(trace, course, clearance); };
}

INSTANTIATE_TEST_SUITE_P(
    ParameterReader, ParameterReaderRefuses,
    ::testing::Values(
        RefusedCase{"BlankDataName", [](ParameterFile& f) { f.dataName = "  "; },
                    "ERROR! SY command requires 1 inputs on line 2.\nLast line read:\n\t  \n"},
        RefusedCase{"IlsTypeNotANumber", [](ParameterFile& f) { f.ilsType = "LOC"; },
                    "ERROR! SY command requires 1 inputs on line 4.\nLast line read:\n\tLOC\n"},
        RefusedCase{"IlsTypeTwo", [](ParameterFile& f) { f.ilsType = "2"; },
                    "ERROR! Invalid input for ILS type: 2\n"},
        RefusedCase{"TwoFlightNumbers", [](ParameterFile& f) { f.flightLine = "1 2"; },
                    "ERROR! FP command requires 3 inputs on line 1.\nLast line read:\n\t1 2\n"},
        RefusedCase{"TwoCodes", [](ParameterFile& f) { f.codesLine = "0 0"; },
                    "ERROR! FP command requires 3 inputs on line 2.\nLast line read:\n\t0 0\n"},
        RefusedCase{"BackCourseTwo", [](ParameterFile& f) { f.codesLine = "2 0 0"; },
                    "ERROR! Invalid backcourse code: 2.\n"},
        RefusedCase{"ReferenceCode13", [](ParameterFile& f) { f.codesLine = "0 13 0"; },
                    "ERROR! Invalid reference variable code: 13.\n"},
        RefusedCase{"DistanceUnits4", [](ParameterFile& f) { f.codesLine = "0 0 4"; },
                    "ERROR! Invalid distance units code: 4.\n"},
        RefusedCase{"ShortTraceLine", firstGroup("1 0 0"),
                    "ERROR! P1 command requires 7 inputs on line 1.\nLast line read:\n\t1 0 0\n"},
        RefusedCase{"OutputType5", firstGroup("1 5 0 2 0 0 0"), "ERROR! Invalid output type code: 5\n"},
        RefusedCase{"FieldTraceOfBothArrays", firstGroup("1 3 2 2 0 0 2"), "ERROR! Invalid array select code: 2\n"},
        RefusedCase{"FieldType3", firstGroup("1 4 0 3 0 0 2"), "ERROR! Invalid field type code: 3\n"},
        RefusedCase{"FieldUnits1", firstGroup("1 4 0 2 0 0 1"), "ERROR! Invalid units for field output: 1\n"},
        RefusedCase{"FlagUnits2", firstGroup("1 2 0 2 0 0 2"), "ERROR! Invalid units for flag output: 2\n"},
        RefusedCase{"CdiUnits3", firstGroup("1 1 0 2 0 0 3"), "ERROR! Invalid units for CDI output: 3\n"},
        RefusedCase{"CdiArraySelect3", firstGroup("1 0 3 2 0 0 0"), "ERROR! Invalid array select code: 3\n"},
        RefusedCase{"FilterCode2", firstGroup("1 0 0 2 2 0 0"), "ERROR! Invalid CDI filter code: 2\n"},
        RefusedCase{"CorrectionsCode3", firstGroup("1 0 0 2 0 3 0"), "ERROR! Invalid flight corrections code: 3\n"},
        RefusedCase{"IdealCourseWithFourValues", firstGroup("1 0 0 2 0 2 0 1 2 3 4"),
                    "ERROR! P1 command requires 5 inputs on line 1.\nLast line read:\n\t1 0 0 2 0 2 0 1 2 3 4\n"},
        RefusedCase{"ShortCourseLine", firstGroup(kTrace, "5 0 0"),
                    "ERROR! P1 command requires 4 inputs on line 2.\nLast line read:\n\t5 0 0\n"},
        RefusedCase{"ShortClearanceLine", firstGroup("1 0 1 2 0 0 0", kCourse, "1 2 3 4 5 6"),
                    "ERROR! P1 command requires 7 inputs on line 3.\nLast line read:\n\t1 2 3 4 5 6\n"},
        // Lines count through the trace section, disabled groups included.
        RefusedCase{"ShortCourseLineOfTheSecondGroup",
                    [](ParameterFile& f) {
                        f.groups[0] = ParameterFile::disabled();
                        f.groups[1] = ParameterFile::group(kTrace, "", kClearance);
                    },
                    "ERROR! P2 command requires 4 inputs on line 5.\nLast line read:\n\t\n"},
        RefusedCase{"FileEndsBeforeTheLastGroup", [](ParameterFile& f) { f.groupCount = 3; },
                    "ERROR! P4 command requires 7 inputs on line 10.\nLast line read:\n\t"},
        RefusedCase{"OverlongNameLine", [](ParameterFile& f) { f.prefix = std::string(260, 'a'); },
                    "ERROR! Line 1 of the parameter file is longer than 259 characters.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenwave::post
