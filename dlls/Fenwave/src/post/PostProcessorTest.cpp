/*
 * Drives zozaDiv end to end in a scratch folder. The fixture writes a parameter file of four trace
 * groups and a two-point field file, runs the post-processor on the folder, and reads back the log
 * and the table.PTS it writes. Tests cover a full table, disabled trace groups whose lines are
 * never parsed, NUL bytes that are refused, failures that leave no table, field files cut short in
 * each piece, and unusable directories. The parameterized suites carry each failure's setup, its
 * expected PostResult and its log text.
 */
#include "post/PostProcessor.h"

#include "run/FenwaveTestSupport.h"
#include "post/PostTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fenwave::post {
namespace {

using fenwave::test::readWholeFile;
using fenwave::test::writeWholeFile;
using fixture::arraySignals;
using fixture::FieldPoint;
using fixture::ParameterFile;

namespace fs = std::filesystem;

// Fixture: one scratch folder per test, four trace groups and two field points, any of which a
// test may change before writeInputs writes them.
class PostProcessorTest : public ::testing::Test {
protected:
    PostProcessorTest()
    {
        // The output prefix is the folder, so the table lands there as table.PTS beside the
        // inputs.
        parameters.prefix = folder.path() + "/";
        // CDI in microamperes, flag in modulation depth, course CSB in dB,
        // clearance SBO phase.
        parameters.groups = {ParameterFile::group("1 0 0 2 0 0 0", "3.5 0 0 1", ""),
                             ParameterFile::group("1 2 0 2 0 0 1", "3.5 0 0 1", ""),
                             ParameterFile::group("1 3 0 2 0 0 3", "0 0 0 1", ""),
                             ParameterFile::group("1 4 1 2 0 0 4", "", "4.25 0.002 12.5 1.5 20 1 1")};
        // The two points share y and z; the second's course carrier is half the first's and its
        // SBO signs are reversed, which the tables below reflect.
        FieldPoint first;
        first.position = {1000.0, 0.0, 50.0};
        first.incident = arraySignals(0, 1.0, 0.3875) + arraySignals(1, 0.1, 0.05);
        FieldPoint second;
        second.position = {2000.0, 0.0, 50.0};
        second.incident = arraySignals(0, 0.5, -0.1) + arraySignals(1, 0.1, -0.05);
        points = {first, second};
    }

    // The run writes the field file in lower case.
    void writeInputs(const std::string& fieldFileName = "run.fld")
    {
        // Both inputs are rewritten on each call, so a test may change parameters or points and
        // call it again.
        writeWholeFile(folder.file("ZOZADIV.TMP"), parameters.text());
        fixture::writeBytes(folder.file(fieldFileName),
                            fixture::fieldFileBytes(static_cast<std::int32_t>(points.size()), 1.0, 2.0, points));
    }
    // Calls the exported entry with the folder path, which has no trailing separator.
    int run() { return zozaDiv(folder.path().c_str()); }
    std::string log() const { return readWholeFile(folder.file("ZOZADIV.LOG")); }
    std::string table() const { return readWholeFile(folder.file("table.PTS")); }
    bool tableExists() const { return fs::exists(folder.file("table.PTS")); }

    // Named after the running test, so each test gets a folder of its own.
    fenwave::test::ScratchFolder folder{::testing::UnitTest::GetInstance()->current_test_info()->name()};
    ParameterFile parameters;
    std::vector<FieldPoint> points;
};

TEST_F(PostProcessorTest, WritesTheTraceTable)
{
    writeInputs();
    // The log is streamed on failure to show the reason.
    ASSERT_EQ(run(), kPostDone) << log();
    EXPECT_EQ(log(), "");
    // The course CSB of 1.0 and then 0.5 gives 0.00 and then -6.02 dB, a factor of two in
    // amplitude. The clearance SBO's sign flip between the points moves its phase by 180 degrees,
    // from 12.5 to -167.5.
    EXPECT_EQ(table(),
              "   Data File:  run           Output File:  table   \n"
              "   Flight Points:    2       Traces:  4\n"
              "\n"
              "                   Crs Wid  Mod Bal  SBO Phs  Clr/Crs  Cpt Ang\n"
              "   Tr 1 CDI CRS:     3.50    0.000      0.0\n"
              "   Tr 2 FLG CRS:     3.50    0.000      0.0\n"
              "   Tr 3 CSB CRS:     0.00    0.000      0.0\n"
              "   Tr 4 SBO CLR:     4.25    0.002     12.5     1.50    20.00\n"
              "\n"
              "          X          Y1          Y2          Y3          Y4 \n"
              "      (feet)        (uA)     (% mod)        (dB)   (degrees)\n"
              "\n"
              "      1000.0     150.000      0.4000        0.00     12.5000\n"
              "      2000.0     -77.419      0.4000       -6.02   -167.5000\n");
}

// A user switches a trace off by its first code and leaves its course and
// clearance lines as they were: numbers, notes, blanks and tabs, a line far
// longer than a read line, Windows line ends.
TEST_F(PostProcessorTest, DisabledTracesKeepTheirFilledLinesUnread)
{
    const auto group = ParameterFile::group;
    // Groups 2 and 4 are switched off but keep full lines: tab-separated fields, text and a
    // 1500-character run. Group 3's clearance line holds only blanks and tabs.
    parameters.groups = {group("1 0 0 2 0 0 0", "3.5 0 0 1", "12.0 0.0 0.0 2.0 30.0 1.0 1.0"),
                         group("0 2 0 2 0 0 1", "3.5\t0.02\t-90\t0.8", "12.0 -0.04 180 2.5 35 1.25 0.7"),
                         group("1 3 0 2 0 0 3", "0 0 0 1", " \t "),
                         group("0 4 1 2 0 0 4", "course line kept for later " + std::string(1500, '='),
                               "  \t  ")};
    writeInputs();
    // Overwrites the parameter file that writeInputs just wrote, now with Windows line ends.
    writeWholeFile(folder.file("ZOZADIV.TMP"), fenwave::test::windowsLineEnds(parameters.text()));
    ASSERT_EQ(run(), kPostDone) << log();
    const std::string filled = table();
    // Only the two enabled groups are counted.
    EXPECT_NE(filled.find("Traces:  2\n"), std::string::npos) << filled;

    // Emptying the disabled groups' lines must give the same table byte for byte, which shows
    // those lines were never parsed.
    parameters.groups[1] = group("0 2 0 2 0 0 1", "", "");
    parameters.groups[3] = group("0 4 1 2 0 0 4", "", "");
    writeInputs();
    ASSERT_EQ(run(), kPostDone) << log();
    EXPECT_EQ(table(), filled);
}

TEST_F(PostProcessorTest, EveryTraceDisabledLeavesTheReferenceColumn)
{
    // With no groups given, all four groups are the disabled default.
    parameters.groups.clear();
    // Backcourse 0, then codes that give a reference column in metres, as the header shows. The
    // second point's y of 100 becomes 100 times 0.3048 = 30.48, and the first's y of 0 stays 0.00.
    parameters.codesLine = "0 1 1";
    points[1].position[1] = 100.0;
    writeInputs();
    ASSERT_EQ(run(), kPostDone) << log();
    EXPECT_EQ(table(),
              "   Data File:  run           Output File:  table   \n"
              "   Flight Points:    2       Traces:  0\n"
              "\n"
              "                   Crs Wid  Mod Bal  SBO Phs  Clr/Crs  Cpt Ang\n"
              "\n"
              "          X \n"
              "    (meters)\n"
              "\n"
              "        0.00\n"
              "       30.48\n");
}

TEST_F(PostProcessorTest, ExactFieldFileNameComesBeforeACaseMatch)
{
    // The field file named exactly run.FLD holds the fixture's points; run.fld, written next,
    // holds a first point with zero course SBO.
    writeInputs("run.FLD");
    points[0].incident = arraySignals(0, 1.0, 0.0) + arraySignals(1, 0.1, 0.05);
    fixture::writeBytes(folder.file("run.fld"), fixture::fieldFileBytes(2, 1.0, 2.0, points));
    ASSERT_EQ(run(), kPostDone) << log();
    // 150.000 is the first point's CDI from the fixture's points, so finding it shows that run.FLD
    // was read.
    EXPECT_NE(table().find("     150.000"), std::string::npos);
}

// A NUL byte would cut a path short: a prefix "run.fld\0" made the table
// overwrite the run's field file.
TEST_F(PostProcessorTest, LineHoldingANulByteIsRefusedAndNothingIsWritten)
{
    // Each case puts a NUL into one parameter line and gives the line number that the log must
    // name.
    const std::string nul(1, '\0');
    // line points at the ParameterFile member that receives the text.
    const struct {
        std::string ParameterFile::*line;
        std::string text;
        int number;
    } cases[] = {{&ParameterFile::prefix, folder.path() + "/run.fld" + nul, 1},
                 {&ParameterFile::outputName, "tab" + nul + "le", 3},
                 {&ParameterFile::flightLine, "0 0" + nul + " 0", 5}};
    for (const auto& c : cases) {
        // A copy for each case, so the fixture's parameters stay unchanged for writeInputs.
        ParameterFile file = parameters;
        file.*c.line = c.text;
        writeInputs();
        writeWholeFile(folder.file("ZOZADIV.TMP"), file.text());
        // Snapshot of the field file, compared after the run to show it was not overwritten.
        const std::string fieldFile = readWholeFile(folder.file("run.fld"));
        EXPECT_EQ(run(), kParameterError);
        EXPECT_EQ(log(), "ERROR! Line " + std::to_string(c.number) + " of the parameter file holds a NUL byte.\n");
        EXPECT_EQ(readWholeFile(folder.file("run.fld")), fieldFile);
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        // Only the two inputs and the log may exist: no table and no file under a cut-short name.
        EXPECT_EQ(names, (std::vector<std::string>{"ZOZADIV.LOG", "ZOZADIV.TMP", "run.fld"}));
    }
}

// One row of the failure suite: a test name, a setup run after writeInputs, the expected
// PostResult, and the expected log built from the folder path.
struct FailureCase {
    const char* name;
    std::function<void(PostProcessorTest&)> setUp;
    int result;
    std::function<std::string(const std::string& folder)> log;
};

class PostProcessorFailures : public PostProcessorTest, public ::testing::WithParamInterface<FailureCase> {
public:
    // The test body reaches the fixture's members through these.
    ParameterFile& params() { return parameters; }
    std::vector<FieldPoint>& fieldPoints() { return points; }
    fenwave::test::ScratchFolder& scratch() { return folder; }
};

TEST_P(PostProcessorFailures, LogTheirReasonAndWriteNoTable)
{
    const FailureCase& c = GetParam();
    writeInputs();
    // The setup runs after the inputs exist, so it can remove or overwrite either of them.
    c.setUp(*this);
    EXPECT_EQ(run(), c.result);
    EXPECT_EQ(log(), c.log(folder.path()));
    // Each failure case expects no table at all.
    EXPECT_FALSE(tableExists());
}

FailureCase failure(const char* name, std::function<void(PostProcessorFailures&)> setUp, int result,
                    std::function<std::string(const std::string&)> log)
{
    // The setup is stored for the base fixture and cast back, which holds because the TEST_P body
    // always passes a PostProcessorFailures.
    return {name, [setUp](PostProcessorTest& t) { setUp(static_cast<PostProcessorFailures&>(t)); }, result, log};
}

// Log builder for messages that hold no folder path; bind_front fixes the text.
std::string fixed(const std::string& text, const std::string&)
{
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    PostProcessor, PostProcessorFailures,
    ::testing::Values(
        failure("NoParameterFile", [](PostProcessorFailures& t) { fs::remove(t.scratch().file("ZOZADIV.TMP")); },
                kNoParameterFile,
                [](const std::string& dir) { return "ERROR! Input file " + dir + "/ZOZADIV.TMP does not exist.\n"; }),
        failure("BackCourseCodeTwo",
                [](PostProcessorFailures& t) {
                    // A first code of 2 is refused as a backcourse code.
                    t.params().codesLine = "2 0 0";
                    writeWholeFile(t.scratch().file("ZOZADIV.TMP"), t.params().text());
                },
                kParameterError, std::bind_front(fixed, "ERROR! Invalid backcourse code: 2.\n")),
        failure("NoFieldFile", [](PostProcessorFailures& t) { fs::remove(t.scratch().file("run.fld")); },
                kComputationError,
                [](const std::string& dir) { return "ERROR! File " + dir + "/run.FLD does not exist.\n"; }),
        failure("NegativePointCount",
                [](PostProcessorFailures& t) {
                    // A point count of -1 is refused with the same message as an empty file.
                    fixture::writeBytes(t.scratch().file("run.fld"),
                                        fixture::fieldFileBytes(-1, 1.0, 2.0, t.fieldPoints()));
                },
                kComputationError, std::bind_front(fixed, "ERROR! Reading number of flight points\n")),
        failure("CourseTraceWithoutCourseCarrier",
                [](PostProcessorFailures& t) {
                    // The second point carries only the clearance array, so trace 1, a course
                    // trace, finds no carrier; the log names this point as point 1.
                    t.fieldPoints()[1].incident = arraySignals(1, 0.1, 0.05);
                    fixture::writeBytes(t.scratch().file("run.fld"),
                                        fixture::fieldFileBytes(2, 1.0, 2.0, t.fieldPoints()));
                },
                kComputationError,
                std::bind_front(fixed, "ERROR! No signal in receiver().\nERROR! at observation point 1.\n")),
        failure("TableCannotBeCreated",
                [](PostProcessorFailures& t) {
                    // A prefix into a folder that does not exist makes the table impossible to
                    // open.
                    t.params().prefix = t.scratch().path() + "/missing/";
                    writeWholeFile(t.scratch().file("ZOZADIV.TMP"), t.params().text());
                },
                kComputationError,
                [](const std::string& dir) {
                    return "ERROR! Cannot open output file " + dir + "/missing/table.PTS\n";
                })),
    [](const auto& info) { return std::string(info.param.name); });

// Test name, bytes kept from the front of the field file, and the expected log.
struct ShortFileCase {
    const char* name;
    std::size_t bytes;
    const char* log;
};

class PostProcessorShortFieldFile : public PostProcessorTest, public ::testing::WithParamInterface<ShortFileCase> {};

// The header announces two points; the file stops inside the named piece.
TEST_P(PostProcessorShortFieldFile, NamesTheFirstMissingPiece)
{
    writeInputs();
    // A table from an earlier run must survive, since the failure comes before printoutput.
    writeWholeFile(folder.file("table.PTS"), "earlier table");
    const std::string whole = readWholeFile(folder.file("run.fld"));
    // Keeps only the first bytes of the two-point file.
    fixture::writeBytes(folder.file("run.fld"), whole.substr(0, GetParam().bytes));
    EXPECT_EQ(run(), kComputationError);
    EXPECT_EQ(log(), GetParam().log);
    EXPECT_EQ(table(), "earlier table");
}

// Point count 4 bytes, sample time 8, time constant 8.
constexpr std::size_t kHeader = 20;
// Position 24 bytes, then the scattered and incident sums of 144 bytes each.
constexpr std::size_t kPoint = 24 + 144 + 144;

// Each cut lands inside a named piece. 4 + 7 is inside the sample time, and 12 + 1 is one byte
// into the time constant. The next case keeps exactly one point, the one after stops one byte
// short of the second point's scattered sums, and the last stops 8 bytes into its incident sums.
INSTANTIATE_TEST_SUITE_P(
    PostProcessor, PostProcessorShortFieldFile,
    ::testing::Values(ShortFileCase{"Empty", 0, "ERROR! Reading number of flight points\n"},
                      ShortFileCase{"InSampleTime", 4 + 7, "ERROR! Reading sample time\n"},
                      ShortFileCase{"InTimeConstant", 12 + 1, "ERROR! Reading time constant\n"},
                      ShortFileCase{"AfterOnePoint", kHeader + kPoint, "ERROR! Reading observation point 2\n"},
                      ShortFileCase{"InScatteredFields", kHeader + kPoint + 24 + 143,
                                    "ERROR! Reading scattered fields at obs pt 2\n"},
                      ShortFileCase{"InIncidentFields", kHeader + kPoint + 24 + 144 + 8,
                                    "ERROR! Reading incident fields at obs pt 2\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PostProcessorTest, DirectoryThatCannotBeUsedGivesOne)
{
    writeInputs();
    // A file, not a folder.
    const std::string notADirectory = folder.file("ZOZADIV.TMP");
    // The 260-character name alone exceeds the 259-character limit.
    const std::string tooLong = folder.path() + "/" + std::string(260, 'd');
    for (const char* directory : {"/no/such/directory", notADirectory.c_str(), tooLong.c_str()})
        EXPECT_EQ(zozaDiv(directory), kDirectoryUnusable) << directory;
    EXPECT_EQ(zozaDiv(nullptr), kDirectoryUnusable);
    // None of these reaches doPost, so no log appears.
    EXPECT_FALSE(fs::exists(folder.file("ZOZADIV.LOG")));

    // An empty directory names none, not the one the host happens to be in.
    const fs::path hostDirectory = fs::current_path();
    // The current directory holds valid inputs, so the refusal shows that empty text is not taken
    // to mean that directory.
    fs::current_path(folder.path());
    const int result = zozaDiv("");
    fs::current_path(hostDirectory);
    EXPECT_EQ(result, kDirectoryUnusable);
    EXPECT_FALSE(fs::exists(folder.file("ZOZADIV.LOG")));
    EXPECT_FALSE(tableExists());
}

TEST_F(PostProcessorTest, TrailingSeparatorsAreAccepted)
{
    writeInputs();
    // Both separator forms end in a kPostDone run.
    EXPECT_EQ(zozaDiv((folder.path() + "/").c_str()), kPostDone);
    EXPECT_EQ(zozaDiv((folder.path() + "\\").c_str()), kPostDone);
    EXPECT_TRUE(tableExists());
}

TEST_F(PostProcessorTest, LogThatCannotBeCreatedGivesFourAndNoTable)
{
    writeInputs();
    // A directory where the log should go makes fopen fail.
    fs::create_directory(folder.file("ZOZADIV.LOG"));
    EXPECT_EQ(run(), kComputationError);
    EXPECT_FALSE(tableExists());
    // Nothing was written into that directory.
    EXPECT_TRUE(fs::is_empty(folder.file("ZOZADIV.LOG")));
}

} // namespace
} // namespace fenwave::post
