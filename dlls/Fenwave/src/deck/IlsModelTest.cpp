/*
 * Runs whole decks through RunControl with an IlsModel and checks the listing and binary field
 * file that each run leaves in the scratch folder. Each IlsRunTest writes the deck as <name>.dat,
 * starts the run, joins it and reads back scratch/<name>.out and scratch/<name>.fld. One model,
 * state and control serve every run in a test, so a setting such as stores.forceScratchFiles or
 * stores.measureRoom carries into all later runs of that test. As these tests read it, the field
 * file is a 20-byte header (an int32 at 0, doubles at 4 and 12) followed by one 312-byte record
 * per flight point. Each record holds three position doubles, 144 scattered bytes from offset 24
 * and 18 incident doubles from offset 168. The stop tests instead poll the shared state from the
 * test thread and stop a run part way.
 */
#include "deck/IlsModel.h"

#include "fields/DirectField.h"
#include "run/FenwaveTestSupport.h"
#include "run/RunControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fenwave {
namespace {

// What one run leaves: the final state, which stays -1 until it is read, and both output files as
// raw bytes.
struct RunResult {
    int state = -1;
    std::string listing;
    std::string fieldFile;
};

class IlsRunTest : public ::testing::Test {
protected:
    // The files are named after `name`, so two runs under one name overwrite each other's files.
    // Each result is read into memory at once, so an earlier RunResult keeps its bytes.
    RunResult run(const std::string& deck, const std::string& name = "run")
    {
        test::writeWholeFile(folder.file(name + ".dat"), deck);
        RunResult result;
        // Input and output folder are the same, and the run puts its outputs under scratch/. The
        // start result is only checked, so a failed start still returns a RunResult holding
        // whatever state the control has.
        EXPECT_EQ(control.start(name.c_str(), folder.path().c_str(), folder.path().c_str()), 0);
        control.join();
        result.state = state.state.load();
        result.listing = test::readWholeFile(folder.file("scratch/" + name + ".out"));
        result.fieldFile = test::readWholeFile(folder.file("scratch/" + name + ".fld"));
        return result;
    }

    // Rewrites points.prf on each call and returns an FP command of code U that names that file,
    // so a test supplies its own point list.
    std::string userProfile(const std::string& points)
    {
        test::writeWholeFile(folder.file("points.prf"), points);
        return "FP\nU F F F\n0 0 0\n" + folder.file("points.prf") + "\n";
    }

    test::ScratchFolder folder{"ils"};
    RunState state;
    IlsModel model;
    // Declared after state and model, which it is built on, so both exist before it.
    RunControl control{state, model};
};

// One element at the origin; the fourth SY letter F, unlike the G of
// GroundImageCancelsOnTheGround, leaves out the ground image.
const char* const kSingleElement = "SY\nL S A F\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0.5 0\nD 0\n";
// The element stands above the ground so that its image does not cancel the
// light falling on a plate.
const char* const kRaisedElement = "SY\nL S A F\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 10 1 0 0.5 0\nD 0\n";
// Heading for one array; a capture run appends two more Magnitude columns to its last line.
const char* const kHeading = "\nTotal Fields\n   Feet       Feet       Feet     Magnitude  Magnitude";

// Past the end of the file this gives a value-initialised T (0) instead of reading out of range,
// so a short file fails the comparison rather than the test process.
template <class T>
T fieldValue(const std::string& file, std::size_t offset)
{
    T value{};
    if (offset + sizeof value <= file.size())
        std::memcpy(&value, file.data() + offset, sizeof value);
    return value;
}

// Worked numbers: at 100 feet the first magnitude is 1/100 = 1.0000e-02, and at 300 feet it is
// 1/300 = 3.3333e-03. The point at (50, 86.6) is also 100 feet away, yet it gives 5.0000e-03, half
// the on-axis value, through the element's pattern. The second column is half the first at every
// point.
TEST_F(IlsRunTest, FreeSpaceElementFallsWithDistanceAndFollowsItsPattern)
{
    const RunResult r = run(std::string(kSingleElement) +
                            userProfile("3\n100 0 0 1 0 0\n300 0 0 1 0 0\n50 86.60254037844386 0 1 0 0\n") + "EN\n");
    EXPECT_EQ(r.state, kFinished);
    EXPECT_EQ(r.listing, std::string(kHeading) + "\n" +
                             "    100.00       0.00       0.00 1.0000e-02 5.0000e-03\n"
                             "    300.00       0.00       0.00 3.3333e-03 1.6667e-03\n"
                             "     50.00      86.60       0.00 5.0000e-03 2.5000e-03\n"
                             "End of Run.\n");
}

// Two points give 20 + 2 × 312 = 644 bytes. The header double at 4 is hypot(200, 5) ≈ 200.06, the
// distance between the points, over 2. The double at 12 is 84.39 over 1.5, the mean of the
// fourth-column values 1 and 2.
TEST_F(IlsRunTest, FieldFileLayout)
{
    const RunResult r = run(std::string(kSingleElement) + userProfile("2\n100 0 0 1 0 0\n300 0 5 2 0 0\n") + "EN\n");
    ASSERT_EQ(r.state, kFinished) << r.listing;
    ASSERT_EQ(r.fieldFile.size(), 20u + 312u * 2);
    EXPECT_EQ(fieldValue<std::int32_t>(r.fieldFile, 0), 2);
    EXPECT_DOUBLE_EQ(fieldValue<double>(r.fieldFile, 4), std::hypot(200.0, 5.0) / 2.0);
    EXPECT_DOUBLE_EQ(fieldValue<double>(r.fieldFile, 12), 84.39 / ((1.0 + 2.0) / 2));

    // Second record: x at its offset 0 and z at 16. With no scatterer command, its 144 scattered
    // bytes are all zero.
    const std::size_t second = 20 + 312;
    EXPECT_EQ(fieldValue<double>(r.fieldFile, second), 300.0);
    EXPECT_EQ(fieldValue<double>(r.fieldFile, second + 16), 5.0);
    EXPECT_EQ(r.fieldFile.substr(second + 24, 144), std::string(144, '\0'));

    // The incident doubles match array_field of array 0 at the same point: csb at doubles 0 and 1,
    // the real part of csb − sbo at 4 and the imaginary part of csb + sbo at 7. Doubles 12 to 17
    // are zero in this single-array run.
    const ArrayField direct = array_field(model.system, 0, 'F', {300, 0, 5});
    const std::size_t incident = second + 168;
    const Complex csb = direct.direct.csb;
    const Complex sbo = direct.direct.sbo;
    EXPECT_EQ(fieldValue<double>(r.fieldFile, incident), csb.real());
    EXPECT_EQ(fieldValue<double>(r.fieldFile, incident + 8), csb.imag());
    EXPECT_EQ(fieldValue<double>(r.fieldFile, incident + 4 * 8), (csb - sbo).real());
    EXPECT_EQ(fieldValue<double>(r.fieldFile, incident + 7 * 8), (csb + sbo).imag());
    for (int d = 12; d < 18; ++d)
        EXPECT_EQ(fieldValue<double>(r.fieldFile, incident + 8 * d), 0.0) << d;
}

// SY code C with a second value of 20 adds a CL array, here equal to the course array. Columns
// three and four are 0.75 of the first two, e.g. 0.75 × 1.0000e-02 = 7.5000e-03. Incident double 2
// holds 0.75 times the real part of the clearance csb.
TEST_F(IlsRunTest, CaptureEffectTableHasFourWeightedColumns)
{
    const std::string deck = "SY\nL C A F\n110.1 20\n"
                             "CO\n1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0.5 0\nD 0\n"
                             "CL\n1 F M D\n0 0 0 0\nE1    0 0 0 1 0 0.5 0\nD 0\n" +
                             userProfile("2\n100 0 0 1 0 0\n200 0 0 1 0 0\n") + "EN\n";
    const RunResult r = run(deck);
    EXPECT_EQ(r.listing, std::string(kHeading) + "  Magnitude  Magnitude\n" +
                             "    100.00       0.00       0.00 1.0000e-02 5.0000e-03 7.5000e-03 3.7500e-03\n"
                             "    200.00       0.00       0.00 5.0000e-03 2.5000e-03 3.7500e-03 1.8750e-03\n"
                             "End of Run.\n");
    const std::size_t incident = 20 + 168;
    const ArrayField clearance = array_field(model.system, 1, 'F', {100, 0, 0});
    EXPECT_DOUBLE_EQ(fieldValue<double>(r.fieldFile, incident + 16), 0.75 * clearance.direct.csb.real());
}

// With the element raised to 10 feet and ground code G, the direct field and its image cancel at z
// = 0, so the first line reads zero. The listing is compared only up to the point at z = 20, whose
// values are not checked.
TEST_F(IlsRunTest, GroundImageCancelsOnTheGround)
{
    const std::string deck = "SY\nL S A G\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 10 1 0 0.5 0\nD 0\n" +
                             userProfile("2\n100 0 0 1 0 0\n100 0 20 1 0 0\n") + "EN\n";
    const RunResult r = run(deck);
    EXPECT_EQ(r.listing.substr(0, r.listing.find("    100.00       0.00      20.00")),
              std::string(kHeading) + "\n    100.00       0.00       0.00 0.0000e+00 0.0000e+00\n");
    EXPECT_EQ(fieldValue<double>(r.fieldFile, 20 + 168), 0.0);
}

// An empty profile still gives the heading, the end line and a 20-byte header of zero count and
// zero doubles.
TEST_F(IlsRunTest, ProfileOfNoPoints)
{
    const RunResult r = run(std::string(kSingleElement) + userProfile("0\n") + "EN\n");
    EXPECT_EQ(r.state, kFinished);
    EXPECT_EQ(r.listing, std::string(kHeading) + "\nEnd of Run.\n");
    ASSERT_EQ(r.fieldFile.size(), 20u);
    EXPECT_EQ(fieldValue<std::int32_t>(r.fieldFile, 0), 0);
    EXPECT_EQ(fieldValue<double>(r.fieldFile, 4), 0.0);
    EXPECT_EQ(fieldValue<double>(r.fieldFile, 12), 0.0);
}

// Runs the same glide-slope deck twice under one name, first with stores in memory and then on
// scratch files. Both runs must give byte-equal output and 81 records, and flight.tmp and
// fields.tmp must be gone once the run ends.
TEST_F(IlsRunTest, ScratchFileStoresGiveTheSameFiles)
{
    const std::string deck = "SY\nG C F G\n329.15 40\nCO\n2 M D D\n10 -5 0 0\nE1    0 -1 2 0 0 -6 180\n"
                             "E2    0 1 4 -1 10 -6 0\nM 0\nCL\n1 F M D\n0 0 0 0\nE1    0 0 6 1 0 0.5 90\nG 0\n"
                             "FP\nA F K F\n0 0 0\n20000 0 250 0 3 30000 50\n140\nEN\n";
    const RunResult inMemory = run(deck, "memory");
    ASSERT_EQ(inMemory.state, kFinished) << inMemory.listing;
    // Set on the shared model, so it acts only on the second run.
    model.stores.forceScratchFiles = true;
    const RunResult onDisk = run(deck, "memory");
    EXPECT_EQ(onDisk.listing, inMemory.listing);
    EXPECT_EQ(onDisk.fieldFile, inMemory.fieldFile);
    EXPECT_EQ(inMemory.fieldFile.size(), 20u + 312u * 81);
    EXPECT_FALSE(std::filesystem::exists(folder.file("scratch/flight.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("scratch/fields.tmp")));
}

// Checks only that SP and SW run through and leave one record per point.
TEST_F(IlsRunTest, ScattererCommandsRunToTheEnd)
{
    const RunResult r = run(std::string(kSingleElement) + userProfile("2\n100 0 0 1 0 0\n200 0 0 1 0 0\n") +
                            "SP\nF 0 0\n50 -10 50 10 0 10 0\nSW\nF 0 0\n0 60 30 60 10 10 0.01\nEN\n");
    EXPECT_EQ(r.state, kFinished);
    EXPECT_NE(r.listing.find("End of Run.\n"), std::string::npos);
    EXPECT_EQ(r.fieldFile.size(), 20u + 312u * 2);
}

// A deck as an engineer keeps one: comment lines, instruction words spelled
// out in any case, Windows line ends, tabs, notes after the values of the
// data lines, the 80 elements an array holds, a measured pattern of 361
// points spread over lines, an element line as long as a deck line can be,
// and a plate and a track that moves it. It runs as the bare deck does.
TEST_F(IlsRunTest, UsersDeckRunsAsTheBareOne)
{
    // Builds the 80 element lines twice from the same values: once with single blanks, once with
    // tabs and a trailing note. The label is "E" plus the number left-justified in five columns,
    // e.g. "E1    ", as in the decks above.
    std::string courseElements;
    std::string annotatedElements;
    for (int e = 0; e < 80; ++e) {
        const std::string values = std::to_string(e - 40) + " " + std::to_string((e % 5) - 2) + " 10 1 " +
                                   std::to_string(3 * e) + " 0.5 " + std::to_string(180 * (e % 2));
        char label[16];
        std::snprintf(label, sizeof label, "E%-5d", e + 1);
        courseElements += label + values + "\n";
        annotatedElements += std::string(label) + "\t" + values + "\tdipole " + std::to_string(e + 1) + "\n";
    }
    // The longest line a deck holds: 1023 characters with its line end.
    const std::size_t last = annotatedElements.rfind('\n', annotatedElements.size() - 2) + 1;
    // The last element line, less its newline and plus a blank, is padded with dashes to 1021
    // characters. windowsLineEnds later turns its "\n" into "\r\n", making 1023.
    std::string longest = annotatedElements.substr(last, annotatedElements.size() - last - 1) + " ";
    longest += std::string(1021 - longest.size(), '-');
    annotatedElements = annotatedElements.substr(0, last) + longest + "\n";

    std::string angles;
    std::string values;
    // 361 angles from -180 to 180 with values 1 − |a|/200, giving 1.0 at 0 and 0.1 at ±180. A
    // break follows each value where (a + 181) % 10 is 0, so each list spans 37 lines.
    for (int a = -180; a <= 180; ++a) {
        angles += std::to_string(a) + ((a + 181) % 10 == 0 ? "\n" : " ");
        values += std::to_string(1.0 - std::abs(a) / 200.0) + ((a + 181) % 10 == 0 ? "\n" : "\t");
    }
    // Both tracks hold the same two points. The user copy has a leading 3 followed by three text
    // lines where the bare one has 0, and it adds notes after values, Windows line ends and a
    // blank in its file name.
    test::writeWholeFile(folder.file("truck.trk"), "0\n2\n-600 -50 0 0 20\n-600 50 0 10 20\n");
    test::writeWholeFile(folder.file("user truck.trk"),
                         test::windowsLineEnds("3\nFuel truck on apron C\nx y z heading speed\n"
                                         "surveyed 12 March\n2 points\n"
                                         "-600\t-50\t0\t0\t20   leaves the stand\n-600 50 0 10 20 stops\n"));

    // The bare form: two-letter upper-case commands, single blanks and nothing after the values.
    const std::string bare = "SY\nL C F G\n110.1 8\n"
                             "CO\n80 F M D\n0 0 0 0\n" + courseElements + "D 0\n"
                             "CL\n1 F M D\n0 0 0 0\nE1    0 0 6 1 0 0.5 90\n-361 0 M\n" + angles + "\n" + values + "\n"
                             "FP\nC F K F\n0 0 0\n-10 10 5 3000 200\n140\n"
                             "SG 1   " + folder.file("truck.trk") + "\n"
                             "SP\nF 0 0 1\n-500 -100 -500 100 0 50 0\n"
                             "SW\nF 0 0\n0 60 30 60 10 10 0.01\nEN\n";
    // The same deck with CM lines in either case, command words spelled out or in mixed case, a
    // blank-led clearance line, notes after values, blanks after the track name and END OF DECK.
    // After conversion to Windows line ends, it must give a byte-equal listing and field file.
    const std::string user = "CM  Runway 27 localizer, course and clearance\n"
                             "cm  site survey B, antennas as built\n"
                             "SYSTEM\nLoc\tCapture\tFar\tGround   two frequencies\n110.1\t8   MHz and kHz\n"
                             "Course array\n80  F M D   feet, magnitude, degrees\n0 0 0 0   offset and rotation\n" +
                             annotatedElements + "D 0   dipoles\n"
                             "CM  clearance: one element with its measured pattern\n"
                             "  clearance\n1 F M D\n0.0 0.0 0.0 0.0\nE1    0 0 6 1 0 0.5 90   on the mast\n"
                             "-361 0 M   measured in 1 degree steps\n" +
                             angles + "\n" + values + "\n"
                             "fp\nC F K F   orbit, feet, knots, front\n0 0 0\n-10 10 5 3000 200   azimuths, step, radius, height\n"
                             "140 knots\n"
                             "SG 1   " + folder.file("user truck.trk") + "  \n"
                             "Sp\nF 0 0 1   hangar door, steel\n-500 -100 -500 100 0 50 0\n"
                             "sw\nF 0 0\n0 60 30 60 10 10 0.01   power line\nEND OF DECK\n";
    const RunResult expected = run(bare, "bare");
    ASSERT_EQ(expected.state, kFinished) << expected.listing;
    ASSERT_NE(expected.listing.find("End of Run.\n"), std::string::npos);
    const RunResult read = run(test::windowsLineEnds(user), "user");
    EXPECT_EQ(read.state, kFinished) << read.listing;
    EXPECT_EQ(read.listing, expected.listing);
    EXPECT_EQ(read.fieldFile, expected.fieldFile);
}

// The listing without its warning lines and the line that continues each.
std::string withoutWarnings(const std::string& listing)
{
    std::string kept;
    std::size_t start = 0;
    bool skipNext = false;
    while (start < listing.size()) {
        // A line runs up to and including its '\n'. A last line without one ends at the final
        // byte, since npos is cut to size − 1: "ab" gives end 2.
        const std::size_t end = std::min(listing.find('\n', start), listing.size() - 1) + 1;
        const std::string line = listing.substr(start, end - start);
        const bool warning = line.rfind("WARNING!", 0) == 0;
        if (!warning && !skipNext)
            kept += line;
        // Set on every line, so only the single line after a warning is dropped.
        skipNext = warning;
        start = end;
    }
    return kept;
}

// The field files must match byte for byte. The raw listings must differ, yet match once warnings
// and the lines after them are dropped.
TEST_F(IlsRunTest, PlateOnAStillTrackGivesTheFixedPlatesField)
{
    // One plate lit from the front, one from behind (which warns); the track
    // holds the plates at their place with heading 0 and speed 0.
    const std::string profile = "FP\nC F F F\n0 0 0\n-20 20 5 2000 100\n150\n";
    const std::string plates = "SP\nF 0 0\n-500 -100 -500 100 0 50 0\nSP\nF 0 0\n-500 100 -500 -100 0 50 0\nEN\n";
    test::writeWholeFile(folder.file("still.trk"), "1\nparked\n1\n0 0 0 0 0\n");
    const RunResult fixed = run(std::string(kRaisedElement) + profile + plates, "fixed");
    const RunResult moving =
        run(std::string(kRaisedElement) + profile + "SG 1   " + folder.file("still.trk") + "\n" + plates, "moving");
    ASSERT_EQ(fixed.state, kFinished) << fixed.listing;
    ASSERT_EQ(moving.state, kFinished) << moving.listing;
    EXPECT_EQ(moving.fieldFile, fixed.fieldFile);
    EXPECT_EQ(withoutWarnings(moving.listing), withoutWarnings(fixed.listing));
    EXPECT_NE(moving.listing, fixed.listing);
    // The lit plate reaches the receivers: the scattered records are not empty.
    EXPECT_NE(fixed.fieldFile.substr(20 + 24, 144), std::string(144, '\0'));
}

// Starts past the int32 count and steps by 8. The 20-byte header and 312-byte records keep every
// double at 4 + 8k, e.g. the second record starts at 332 = 4 + 8 × 41.
bool allFinite(const std::string& fieldFile)
{
    for (std::size_t offset = 4; offset + 8 <= fieldFile.size(); offset += 8)
        if (!std::isfinite(fieldValue<double>(fieldFile, offset)))
            return false;
    return true;
}

// Lower-cases a copy so that NaN, -nan, INF and similar spellings are all found.
bool holdsNanOrInfinity(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

// The eight corners of a 2 × 2 × 2 grid. The profile file opens with a tab and an extra 00 on its
// count line, and the FP line uses tabs, lower-case f and the word front.
TEST_F(IlsRunTest, GridOfFixedPointsGivesEachPointItsOwnRecord)
{
    std::vector<std::string> points;
    for (const char* z : {"10", "60"})
        for (const char* y : {"-100", "100"})
            for (const char* x : {"1000", "1500"})
                points.push_back(std::string(x) + " " + y + " " + z + " 0 0 0\n");
    const auto deck = [&](const std::string& file) {
        std::string profile = "\t" + std::to_string(points.size()) + " 00\n";
        for (const std::string& point : points)
            profile += point;
        test::writeWholeFile(folder.file(file), profile);
        return std::string(kRaisedElement) + "FP\nU\tf\tf\tfront\n0.0\t0.0   0.0\n" + folder.file(file) + "\n" +
               "SP\nF 0 0\n-500 -100 -500 100 0 50 0\nSW\nF 0 0\n0 60 30 60 10 10 0.01\nEN\n";
    };
    const RunResult forward = run(deck("forward.flt"), "forward");
    // Reversing the points must reverse the records: record i of the forward run equals record 7 −
    // i of the reversed one, so the points' order changes no record.
    std::reverse(points.begin(), points.end());
    const RunResult reversed = run(deck("reversed.flt"), "reversed");

    for (const RunResult* r : {&forward, &reversed}) {
        ASSERT_EQ(r->state, kFinished) << r->listing;
        EXPECT_TRUE(r->listing.ends_with("End of Run.\n"));
        EXPECT_FALSE(holdsNanOrInfinity(r->listing)) << r->listing;
        ASSERT_EQ(r->fieldFile.size(), 20u + 312u * 8);
        EXPECT_TRUE(allFinite(r->fieldFile));
        EXPECT_EQ(fieldValue<double>(r->fieldFile, 4), 0.0);    // sample time
        EXPECT_EQ(fieldValue<double>(r->fieldFile, 12), 0.0);   // time constant
    }
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(reversed.fieldFile.substr(20 + 312 * (7 - i), 312), forward.fieldFile.substr(20 + 312 * i, 312))
            << i;
    // The scatterers do reach the first point, so the equality above does not compare empty
    // scattered blocks.
    EXPECT_NE(forward.fieldFile.substr(20 + 24, 144), std::string(144, '\0'));
}

// Finite inputs whose fields are not: the run ends in error at the point,
// and neither the listing nor the field file holds a NaN or an infinity.
TEST_F(IlsRunTest, FieldsBeyondDoublesEndTheRunAtTheirPoint)
{
    const std::string orbit = "FP\nC F F F\n0 0 0\n0 20 10 2000 100\n150\nEN\n";
    const struct {
        const char* name;
        std::string deck;
        const char* error;
    } cases[] = {
        {"element at 1e308 ft", "SY\nL S F G\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 1e308 1 0 0.5 0\nD 0\n" + orbit,
         "ERROR! Flight point 1: a field is not a finite number.\n"},
        {"pattern value of 1e308", "SY\nL S F F\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 10 1e10 0 0.5 0\n"
                                   "-2 0 M\n-180 180\n1e308 1e308\n" + orbit,
         "ERROR! Flight point 1: a field is not a finite number.\n"},
        {"profile point at 1e308 m", std::string(kRaisedElement) + userProfile("2\n0 0 0 1 0 0\n1e308 0 0 1 0 0\n") +
                                         "EN\n",
         "ERROR! Flight point 2: a value is not a finite number.\n"},
    };
    // Only the third case holds "U F F F", which comes from userProfile, and its second letter
    // becomes M. Each case must end its listing with its own error and leave no NaN or infinity in
    // the listing or the field file.
    for (const auto& c : cases) {
        std::string deck = c.deck;
        if (const std::size_t units = deck.find("U F F F"); units != std::string::npos)
            deck.replace(units, 7, "U M F F");
        const RunResult r = run(deck);
        EXPECT_EQ(r.state, kFailed) << c.name;
        EXPECT_TRUE(r.listing.ends_with(c.error)) << c.name << ": " << r.listing;
        EXPECT_FALSE(holdsNanOrInfinity(r.listing)) << c.name;
        EXPECT_TRUE(allFinite(r.fieldFile)) << c.name;
    }
}

// /dev/zero opens but is not a regular file, so it is refused whether named as a profile or as an
// SG track. The listing holds that error alone.
TEST_F(IlsRunTest, ProfileOrTrackThatIsAStreamEndsTheRunInError)
{
    const std::string orbit = "FP\nC F F F\n0 0 0\n0 20 10 2000 100\n150\n";
    for (const std::string& deck : {std::string(kRaisedElement) + "FP\nU F F F\n0 0 0\n/dev/zero\nEN\n",
                                    std::string(kRaisedElement) + orbit + "SG 1   /dev/zero\nEN\n"}) {
        const RunResult r = run(deck);
        EXPECT_EQ(r.state, kFailed);
        EXPECT_EQ(r.listing, "ERROR! File /dev/zero is not a regular file.\n");
    }
}

// 1 << 30 bytes of each kind, the 1024 MB that the refusal message prints.
MachineRoom smallMachine(const std::string&)
{
    return {std::uint64_t{1} << 30, std::uint64_t{1} << 30};
}

// No memory and 2^50 bytes of disk, so the stores must be written to scratch files.
MachineRoom hugeDisk(const std::string&)
{
    return {0, std::uint64_t{1} << 50};
}

// An orbit from -2147483648 degrees in steps of 10: 214748366 points, whose
// stores and field file take about a hundred gigabytes.
const char* const kHugeOrbitDeck = "SY\nL S F F\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 10 1 0 0.5 0\nD 0\n"
                                   "FP\nC F F F\n0 0 0\n-2147483648 0 10 2000 100\n150\nEN\n";

// Sorted, so the checks below do not depend on directory order.
std::vector<std::string> scratchFiles(const test::ScratchFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("scratch")))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// measureRoom is replaced by smallMachine. The run is refused and leaves only the listing and an
// empty field file in scratch.
TEST_F(IlsRunTest, ProfileBeyondTheMachineIsRefusedBeforeAnythingIsWritten)
{
    model.stores.measureRoom = smallMachine;
    const RunResult r = run(kHugeOrbitDeck, "huge");
    EXPECT_EQ(r.state, kFailed);
    EXPECT_EQ(r.listing, "ERROR! The stores of 214748366 flight points do not fit in the free memory (1024 MB) and "
                         "scratch disk (1024 MB).\n");
    EXPECT_EQ(r.fieldFile, "");
    EXPECT_EQ(scratchFiles(folder), (std::vector<std::string>{"huge.fld", "huge.out"}));
}

TEST_F(IlsRunTest, StopEndsTheWritingOfHugeStores)
{
    model.stores.measureRoom = hugeDisk;
    test::writeWholeFile(folder.file("huge.dat"), kHugeOrbitDeck);
    ASSERT_EQ(control.start("huge", folder.path().c_str(), folder.path().c_str()), 0);
    // Waits until the store file fields.tmp appears or the run leaves kRunning. stop returns the
    // state it found, and afterwards only the interruption line and the two outputs remain.
    while (!std::filesystem::exists(folder.file("scratch/fields.tmp")) && state.state.load() == kRunning)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(control.stop(), kRunning);
    control.join();
    EXPECT_EQ(state.state.load(), kStopped);
    EXPECT_EQ(test::readWholeFile(folder.file("scratch/huge.out")), "Calculation interrupted.\n");
    EXPECT_EQ(scratchFiles(folder), (std::vector<std::string>{"huge.fld", "huge.out"}));
}

// Facets and wire segments of a carrier at 2147483647 MHz are far smaller
// than a foot: such a command would run for ages.
struct LongDeckCommand {
    const char* name;
    const char* commands;
};

// Each LongDeckCommand runs as its own instance of the same test.
class IlsStopTest : public IlsRunTest, public ::testing::WithParamInterface<LongDeckCommand> {};

TEST_P(IlsStopTest, StopEndsALongCommand)
{
    test::writeWholeFile(folder.file("parked.trk"), "0\n1\n0 0 0 0 0\n");
    // A carrier of 2147483647 keeps each scatterer command running long. A TRACK in the commands
    // is replaced below by the path of parked.trk.
    std::string deck = "SY\nL S F F\n2147483647\nCO\n1 F M D\n0 0 0 0\nE1    0 0 10 1 0 0.5 0\nD 0\n"
                       "FP\nC F F F\n0 0 0\n0 20 10 2000 100\n150\n" +
                       std::string(GetParam().commands) + "EN\n";
    const std::size_t track = deck.find("TRACK");
    if (track != std::string::npos)
        deck.replace(track, 5, folder.file("parked.trk"));
    test::writeWholeFile(folder.file("long.dat"), deck);
    ASSERT_EQ(control.start("long", folder.path().c_str(), folder.path().c_str()), 0);
    // Past the profile (a quarter for one scatterer) the scatterer is being computed.
    while (state.state.load() == kRunning && state.percent.load() < 25)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(control.stop(), kRunning);
    control.join();
    EXPECT_EQ(state.state.load(), kStopped);
    EXPECT_TRUE(test::readWholeFile(folder.file("scratch/long.out")).ends_with("Calculation interrupted.\n"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("scratch")))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // Whichever command was stopped, only the listing and the field file may remain in scratch.
    EXPECT_EQ(left, (std::vector<std::string>{"long.fld", "long.out"}));
}

const LongDeckCommand longCommands[] = {
    {"FixedPlate", "SP\nF 0 0\n-500 -100 -500 100 0 50 0\n"},
    {"MovingPlate", "SG 1   TRACK\nSP\nF 0 0\n-500 -100 -500 100 0 50 0\n"},
    {"PlateBehindTheArray", "SP\nF 0 0\n-500 100 -500 -100 0 50 0\n"},
    {"Wire", "SW\nF 0 0\n0 60 3000000 60 10 10 0.01\n"},
};

// The case name becomes the test-name suffix, so it must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(LongCommands, IlsStopTest, ::testing::ValuesIn(longCommands),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace fenwave
