/*
 * Tests the record reader on real files in scratch folders. readInto drives the reader's steps in
 * run order. runRecordFile runs a whole record file and returns its code, listing and report. Each
 * parameterised case feeds one bad file and checks three things: its code, the error line after
 * the last echoed row, and that no report is written. The other tests cover short kind and
 * parameter lines, group order, excluded groups, where the groups end, and a user-style file that
 * must give exactly what its bare form gives.
 */
#include "input/RecordReader.h"

#include "run/ResultCodes.h"
#include "run/TorvaneTestSupport.h"
#include "input/VorModelInput.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane {
namespace {

using test::after;
using test::runRecordFile;
using test::ScratchFolder;

// These are matched text for text against the reader's headers, so a header change there must be
// repeated here.
const std::string kVorHeader =
    "\"  VOR Freq\"; \"  VOR Type\"; \" Ant Ht Ft\"; \" CP Rad Ft\"; \"  Ht CP Ft\"; \"  Pos N Ft\"; "
    "\"  Pos E Ft\"; \"Grnd El Ft\"; \" Grnd Type\"\n";
const std::string kSegmentHeader =
    "\" Test Type\"; \" St Radial\"; \"  St DME  \"; \" St Alt Ft\"; \"End Radial\"; \" End DME  \"; "
    "\"End Alt Ft\"; \"      Step\"\n";
const std::string kScattererHeader =
    "\"  Sct Type\"; \"Sct Rng Ft\"; \" Sct Az Dg\"; \"Grnd El Ft\"; \"Base Ht Ft\"; \"Len/Dia Ft\"; "
    "\" Ht/Dia Ft\"; \"  Rotat Dg\"; \"   Tilt Dg\"; \"Cyl Beg Dg\"; \"Cyl End Dg\"; \"Matrl Type\"; "
    "\" Grnd Pres\"\n";

// Type 1 and ground type 1 are in range and all heights are non-negative, so this line passes the
// model's checks.
const std::string kVorLine = "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n";
const std::string kVorRow =
    " 1.13000E+02;  1.00000E+00;  4.00000E+00;  2.60000E+01;  1.20000E+01;  0.00000E+00;  0.00000E+00;  "
    "0.00000E+00;  1.00000E+00\n";
// Zero segments, so the next line is read as a scatterer group line.
const std::string kNoSegments = "0\n";
// Type 1 (plate), ground-plane flag 1 and material 3, which is stored as index 2.
const std::string kPlateKind = "1 1 3\n";
// Eight numbers are enough for a plate but two short of a cylinder.
const std::string kPlateParameters = "500 30 5 0 100 40 15 2\n";

// Reads a record file into model through the reader's steps, as a run does.
int readInto(VorModelInput& model, const std::string& text)
{
    // The "/" appended to the folder path makes it a directory prefix for open_run_files.
    ScratchFolder folder("reader");
    test::writeWholeFile(folder.file("r.dat"), text);
    RecordReader reader(model);
    // Stops at the first step that fails but always closes the files.
    int code = reader.open_run_files(folder.path() + "/", "r");
    if (code == kResultDone)
        code = reader.read_vor_record();
    if (code == kResultDone)
        code = reader.read_flight_segments();
    if (code == kResultDone)
        code = reader.read_scatterer_groups();
    reader.closeFiles();
    return code;
}

TEST(RecordReader, EchoesEveryRecordUnderItsHeader)
{
    ScratchFolder folder("echo");
    // The segment line ends in words that are ignored. The scatterer is type 4 with flag 1 and
    // material 7, and its row shows 7 before 1.
    const std::string text = "113.5 2 4.0 26.0 12.0 -100.0 50.0 5.0 3\n"
                             "1\n"
                             "2 45.0 2.0 1000.0 45.0 10.0 3000.0 1.0 trailing words\n"
                             "1 1\n"
                             "4 1 7\n"
                             "300 120 5 1 20 60 0 0 10 350\n"
                             "ENVIRONMENT_KEY_VALUES\n";
    const test::RunOutcome run = runRecordFile(folder, "echo", text, /*stopRequested=*/true);
    const std::string echo =
        kVorHeader +
        " 1.13500E+02;  2.00000E+00;  4.00000E+00;  2.60000E+01;  1.20000E+01; -1.00000E+02;  5.00000E+01;  "
        "5.00000E+00;  3.00000E+00\n" +
        kSegmentHeader +
        " 2.00000E+00;  4.50000E+01;  2.00000E+00;  1.00000E+03;  4.50000E+01;  1.00000E+01;  3.00000E+03;  "
        "1.00000E+00\n" +
        kScattererHeader +
        " 4.00000E+00;  3.00000E+02;  1.20000E+02;  5.00000E+00;  1.00000E+00;  2.00000E+01;  6.00000E+01;  "
        "0.00000E+00;  0.00000E+00;  1.00000E+01;  3.50000E+02;  7.00000E+00;  1.00000E+00\n";
    // Only the start of the listing is compared, since the run writes more after the echo.
    EXPECT_EQ(run.listing.substr(0, echo.size()), echo);
}

// One rejected file: its text, the code it must produce and the listing row just before the error
// line.
struct InputErrorCase {
    const char* name;
    std::string text;
    int code;
    std::string lastRow;  // the listing's last line before the error line
};

// Lets gtest name a case by its name in failure output instead of printing its bytes.
void PrintTo(const InputErrorCase& c, std::ostream* os) { *os << c.name; }

class RecordFileErrors : public ::testing::TestWithParam<InputErrorCase> {};

TEST_P(RecordFileErrors, EndTheRunWithTheirCodeAndText)
{
    const InputErrorCase& c = GetParam();
    ScratchFolder folder(c.name);
    const test::RunOutcome run = runRecordFile(folder, "bad", c.text);
    EXPECT_EQ(run.code, c.code);
    // Compares what after() gives for the last row with the error line built from resultText of
    // the expected code.
    EXPECT_EQ(after(run.listing, "\n" + c.lastRow), std::string("\nERROR:  ") + resultText(c.code) + "\n")
        << run.listing;
    EXPECT_EQ(run.report, "");  // nothing is reported on a rejected file
}

// The echo of a wire kind line "6 1" with no parameter line after it. Every parameter and the
// material show as zero, and the ground flag shows as 1.
const std::string kZeroRow13 =
    " 6.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  "
    "0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  1.00000E+00\n";

// Examples from these cases. "SegmentLinesEndEarly" asks for two segments but gives one, so the
// second read is an empty line echoed as zeros. "RadialOfMorePointsThanAnInt" uses a step of
// 1e-12, so the point count exceeds an int. "PlateMaterialZero" turns material 0 into index -1.
// "GroupTotalBeyondAnInt" adds 2147483647 to the first group's 1, so the total no longer fits an
// int.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFileErrors,
    ::testing::Values(
        InputErrorCase{"VorLineOfEightNumbers", "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0\n0\n", kResultVorLineFormat,
                       " 1.13000E+02;  1.00000E+00;  4.00000E+00;  2.60000E+01;  1.20000E+01;  0.00000E+00;  "
                       "0.00000E+00;  0.00000E+00;  0.00000E+00\n"},
        InputErrorCase{"VorTypeFour", "113.0 4 4.0 26.0 12.0 0.0 0.0 0.0 1\n", kResultInvalidInput,
                       " 1.13000E+02;  4.00000E+00;  4.00000E+00;  2.60000E+01;  1.20000E+01;  0.00000E+00;  "
                       "0.00000E+00;  0.00000E+00;  1.00000E+00\n"},
        InputErrorCase{"NegativeAntennaHeight", "113.0 1 -4.0 26.0 12.0 0.0 0.0 0.0 1\n", kResultInvalidInput,
                       " 1.13000E+02;  1.00000E+00; -4.00000E+00;  2.60000E+01;  1.20000E+01;  0.00000E+00;  "
                       "0.00000E+00;  0.00000E+00;  1.00000E+00\n"},
        InputErrorCase{"GroundTypeEight", "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 8\n", kResultInvalidInput,
                       " 1.13000E+02;  1.00000E+00;  4.00000E+00;  2.60000E+01;  1.20000E+01;  0.00000E+00;  "
                       "0.00000E+00;  0.00000E+00;  8.00000E+00\n"},
        InputErrorCase{"VorLineWithNotANumber", "nan 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n", kResultVorLineFormat,
                       " 0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  "
                       "0.00000E+00;  0.00000E+00;  0.00000E+00\n"},
        InputErrorCase{"SegmentCountMissing", kVorLine, kResultSegmentFormat, kSegmentHeader},
        InputErrorCase{"SegmentCountBeyondAnInt", kVorLine + "3000000000\n", kResultInvalidInput, kSegmentHeader},
        InputErrorCase{"NegativeSegmentCount", kVorLine + "-1\n", kResultInvalidInput, kSegmentHeader},
        InputErrorCase{"SegmentLineOfSevenNumbers", kVorLine + "1\n2 0 1 1000 0 2 1000\n", kResultSegmentFormat,
                       " 2.00000E+00;  0.00000E+00;  1.00000E+00;  1.00000E+03;  0.00000E+00;  2.00000E+00;  "
                       "1.00000E+03;  0.00000E+00\n"},
        InputErrorCase{"SegmentLinesEndEarly", kVorLine + "2\n2 0 1 1000 0 2 1000 1\n", kResultSegmentFormat,
                       " 0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  "
                       "0.00000E+00;  0.00000E+00\n"},
        InputErrorCase{"SegmentTypeFour", kVorLine + "1\n4 0 1 1000 0 2 1000 1\n", kResultInvalidInput,
                       " 4.00000E+00;  0.00000E+00;  1.00000E+00;  1.00000E+03;  0.00000E+00;  2.00000E+00;  "
                       "1.00000E+03;  1.00000E+00\n"},
        InputErrorCase{"RadialOfMorePointsThanAnInt", kVorLine + "1\n2 0 1 1000 0 100 1000 1e-12\n",
                       kResultInvalidInput,
                       " 2.00000E+00;  0.00000E+00;  1.00000E+00;  1.00000E+03;  0.00000E+00;  1.00000E+02;  "
                       "1.00000E+03;  1.00000E-12\n"},
        InputErrorCase{"CylinderParametersOfEightNumbers", kVorLine + kNoSegments + "1 1\n3 0 1\n" + kPlateParameters,
                       kResultScatParamFormat,
                       " 3.00000E+00;  5.00000E+02;  3.00000E+01;  5.00000E+00;  0.00000E+00;  1.00000E+02;  "
                       "4.00000E+01;  1.50000E+01;  2.00000E+00;  0.00000E+00;  0.00000E+00;  1.00000E+00;  "
                       "0.00000E+00\n"},
        InputErrorCase{"WireKindLineOfOneInt", kVorLine + kNoSegments + "1 1\n6\n" + kPlateParameters,
                       kResultScatKindFormat, kScattererHeader},
        InputErrorCase{"PlateKindLineWithoutMaterial", kVorLine + kNoSegments + "1 1\n1 1\n" + kPlateParameters,
                       kResultScatKindFormat, kScattererHeader},
        InputErrorCase{"WireParametersOfSevenNumbers", kVorLine + kNoSegments + "1 1\n6 1\n",
                       kResultScatParamFormat, kZeroRow13},
        InputErrorCase{"PlateMaterialTwelve", kVorLine + kNoSegments + "1 1\n1 1 12\n" + kPlateParameters,
                       kResultInvalidInput,
                       " 1.00000E+00;  5.00000E+02;  3.00000E+01;  5.00000E+00;  0.00000E+00;  1.00000E+02;  "
                       "4.00000E+01;  1.50000E+01;  2.00000E+00;  0.00000E+00;  0.00000E+00;  1.20000E+01;  "
                       "1.00000E+00\n"},
        InputErrorCase{"PlateMaterialZero", kVorLine + kNoSegments + "1 1\n2 0 0\n" + kPlateParameters,
                       kResultInvalidInput,
                       " 2.00000E+00;  5.00000E+02;  3.00000E+01;  5.00000E+00;  0.00000E+00;  1.00000E+02;  "
                       "4.00000E+01;  1.50000E+01;  2.00000E+00;  0.00000E+00;  0.00000E+00;  0.00000E+00;  "
                       "0.00000E+00\n"},
        InputErrorCase{"GroupLineThatDoesNotParse", kVorLine + kNoSegments + "two groups\n",
                       kResultScatGroupFormat, kScattererHeader},
        InputErrorCase{"GroupLineOfOneNumber", kVorLine + kNoSegments + "1\n", kResultScatGroupFormat,
                       kScattererHeader},
        InputErrorCase{"GroupCountBeyondAnInt", kVorLine + kNoSegments + "3000000000 1\n", kResultInvalidInput,
                       kScattererHeader},
        InputErrorCase{"GroupTotalBeyondAnInt", kVorLine + kNoSegments + "1 1\n" + kPlateKind + kPlateParameters +
                                                    "2147483647 1\n",
                       kResultInvalidInput,
                       " 1.00000E+00;  5.00000E+02;  3.00000E+01;  5.00000E+00;  0.00000E+00;  1.00000E+02;  "
                       "4.00000E+01;  1.50000E+01;  2.00000E+00;  0.00000E+00;  0.00000E+00;  3.00000E+00;  "
                       "1.00000E+00\n"},
        InputErrorCase{"NegativeIncludedGroupCount", kVorLine + kNoSegments + "-2 1\n", kResultInvalidInput,
                       kScattererHeader}),
    [](const ::testing::TestParamInfo<InputErrorCase>& info) { return std::string(info.param.name); });

// The listing still opens when the input is missing, and it names the full input path.
TEST(RecordReader, MissingInputFileIsNamedInTheListing)
{
    ScratchFolder folder("missing");
    VorModelInput model;
    RecordReader reader(model);
    EXPECT_EQ(reader.open_run_files(folder.path() + "/", "absent"), kResultCouldNotOpen);
    reader.closeFiles();
    EXPECT_EQ(test::readWholeFile(folder.file("absent.prn")),
              "ERROR! Could not open input file " + folder.path() + "/absent.dat.\n");
}

TEST(RecordReader, ListingThatCannotBeOpenedStopsBeforeTheInput)
{
    ScratchFolder folder("nolisting");
    test::writeWholeFile(folder.file("run.dat"), kVorLine);
    VorModelInput model;
    RecordReader reader(model);
    // The listing path lies in a folder that does not exist. Its fopen fails, and the input file,
    // though present, is never opened.
    EXPECT_EQ(reader.open_run_files(folder.path() + "/no such folder/", "run"), kResultCouldNotOpen);
    EXPECT_EQ(reader.listing(), nullptr);
}

TEST(RecordReader, AcceptsTheShortFormsOfWiresAndPlates)
{
    VorModelInput model;
    // The wire's kind line "6 1" has no material, and the plate has only eight numbers. Material 4
    // is stored as index 3, and the eighth number, 2, is the plate's tilt.
    ASSERT_EQ(readInto(model, kVorLine + kNoSegments + "2 1\n6 1\n800 200 0 30 500 0.05 45 1\n1 0 4\n" +
                                  kPlateParameters),
              kResultDone);
    ASSERT_EQ(model.scattererCount(), 2);
    EXPECT_EQ(model.scatterer(0).kind, ScattererKind::Wire);
    EXPECT_TRUE(model.scatterer(0).groundPlane);
    EXPECT_EQ(model.scatterer(1).kind, ScattererKind::Plate);
    EXPECT_EQ(model.scatterer(1).material, 3);
    EXPECT_EQ(model.scatterer(1).tilt, 2.0);
}

TEST(RecordReader, IncludedGroupsFillOneTableInFileOrder)
{
    VorModelInput model;
    std::string groups;
    // Groups of 2 (included), 4 (excluded) and 3 (included). The table holds 2 + 3 = 5, and the
    // excluded ranges 900..903 never appear.
    for (const auto& [count, flag, firstRange] : {std::tuple{2, 1, 100}, std::tuple{4, 0, 900}, std::tuple{3, 1, 200}}) {
        groups += std::to_string(count) + " " + std::to_string(flag) + "\n";
        for (int i = 0; i < count; ++i)
            groups += kPlateKind + std::to_string(firstRange + i) + " 30 5 0 100 40 15 2\n";
    }
    ASSERT_EQ(readInto(model, kVorLine + kNoSegments + groups), kResultDone);
    ASSERT_EQ(model.scattererCount(), 5);
    const double expected[] = {100, 101, 200, 201, 202};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(model.scatterer(i).range, expected[i]);
}

TEST(RecordReader, ExcludedGroupIsNeitherEchoedNorChecked)
{
    ScratchFolder folder("excluded");
    const test::RunOutcome run =
        runRecordFile(folder, "x", kVorLine + kNoSegments + "2 0\n9 9\nnot numbers\n1 1 99\n-1 -1 -1 -1\n");
    EXPECT_EQ(run.code, kResultDone);
    EXPECT_EQ(after(run.listing, kScattererHeader), "");
}

TEST(RecordReader, WhereTheScattererGroupsEnd)
{
    const std::string group = "1 1\n" + kPlateKind + kPlateParameters;
    const std::string afterKeyword = group + "junk that is never read\n";
    struct Ending {
        const char* name;
        std::string groups;
        int scatterers;
    };
    // A keyword as the first group line leaves no scatterers, and the junk after it is never read.
    // A return or blanks after the keyword, or no line end at all, still end the groups. Blank
    // lines between groups are skipped.
    for (const Ending& e : {Ending{"end of file", group, 1},
                            Ending{"keyword", "ENVIRONMENT_KEY_VALUES\n" + afterKeyword, 0},
                            Ending{"keyword from Windows", group + "ENVIRONMENT_KEY_VALUES\r\n" + afterKeyword, 1},
                            Ending{"keyword and blanks", "ENVIRONMENT_KEY_VALUES  \n" + afterKeyword, 0},
                            Ending{"keyword without line end", group + "ENVIRONMENT_KEY_VALUES", 1},
                            Ending{"blank group lines skipped", "\n   \n" + group + "\t\n" + group, 2}}) {
        VorModelInput model;
        EXPECT_EQ(readInto(model, kVorLine + kNoSegments + e.groups), kResultDone) << e.name;
        EXPECT_EQ(model.scattererCount(), e.scatterers) << e.name;
    }
    VorModelInput model;
    // Text after the keyword makes the line a group line, which does not parse.
    EXPECT_EQ(readInto(model, kVorLine + kNoSegments + "ENVIRONMENT_KEY_VALUES_2\n"), kResultScatGroupFormat);
}

// A record file as a user keeps one: Windows line ends, tabs, a note after
// the fields of every record line, a line filled to the 254 characters a line
// holds, a group left out with lines that are not records. It reads and
// echoes as the bare file does.
TEST(RecordReader, UsersFileReadsAsTheBareOne)
{
    const std::string bare = "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 2\n"
                             "2\n"
                             "1 0 3 1000 90 3 1000 45\n"
                             "2 45 1 1500 45 2 1500 0.5\n"
                             "2 1\n"
                             "1 1 3\n"
                             "500 30 5 0 100 40 15 2\n"
                             "3 0 1\n"
                             "900 120 5 10 30 60 0 0 0 360\n"
                             "1 0\n"
                             "6 1\n"
                             "800 200 0 30 500 0.05 45 1\n";
    std::string user = "113.0\t1\t4.0\t26.0\t12.0\t0.0\t0.0\t0.0\t2   VOR: freq type ant cp-rad cp-ht N E elev ground\n"
                       "2 flight segments\n"
                       "1 0 3 1000 90 3 1000 45 orbit at 3 NMi\n"
                       "2\t45\t1\t1500\t45\t2\t1500\t0.5\tinbound radial\n"
                       "2 1 hangars and tanks\n"
                       "1 1 3 hangar, concrete\n";
    const std::string plate = "500 30 5 0 100 40 15 2 ";
    // Pads the plate line to exactly 254 characters, the most a line holds. Its line end must not
    // become an empty next line, which would be read as the following kind line.
    user += plate + std::string(254 - plate.size(), '.') + "\n";
    user += "3 0 1 fuel tank\n"
            "900 120 5 10 30 60 0 0 0 360 full circle\n"
            "1 0 wires left out for now\n"
            "6 1 power line\n"
            "not yet measured\n"
            "ENVIRONMENT_KEY_VALUES\n"
            "TERRAIN=flat\n";
    std::string windows;
    // Every newline becomes "\r\n", so every line also tests return stripping.
    for (char c : user)
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);

    ScratchFolder folder("users_file");
    // The bare file's outcome is the reference. The user file must give the same code, listing and
    // report.
    const test::RunOutcome expected = runRecordFile(folder, "vor", bare, /*stopRequested=*/true);
    ASSERT_EQ(expected.code, kResultInterrupted) << expected.listing;
    // Checks that the reference reached the report, with the cylinder as its second scatterer
    // after the plate.
    ASSERT_NE(expected.report.find("Scatterer 2:  Cylinder"), std::string::npos) << expected.report;
    const test::RunOutcome read = runRecordFile(folder, "vor", windows, /*stopRequested=*/true);
    EXPECT_EQ(read.code, kResultInterrupted);
    EXPECT_EQ(read.listing, expected.listing);
    EXPECT_EQ(read.report, expected.report);
}

TEST(RecordReader, ZeroSegmentsReadNoSegmentLines)
{
    VorModelInput model;
    // With a count of 0, the line after it is taken at once as the first group line.
    ASSERT_EQ(readInto(model, kVorLine + kNoSegments + "1 1\n" + kPlateKind + kPlateParameters), kResultDone);
    EXPECT_EQ(model.segmentCount(), 0);
    EXPECT_EQ(model.scattererCount(), 1);
}

}  // namespace
}  // namespace torvane
