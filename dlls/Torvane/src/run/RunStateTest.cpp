/*
 * Drives RunState through real runs in scratch folders, polling progress from the test thread the
 * way a host would. Runs are started, watched, stopped or refused, and the listing files they
 * leave are compared with expected text. The fixture creates a fresh RunState for each test, and
 * its destructor stops and joins any run still going.
 */
#include "run/RunState.h"

#include "run/TorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace torvane {
namespace {

using test::ScratchFolder;

// A Doppler VOR over many orbit points: long enough to be caught running.
std::string longRun(double stepDegrees)
{
    // The step is the last number; the tests pass 0.01 for a run that must still be going when it
    // is stopped, and 1.0 for one that finishes.
    return "113.0 2 4.0 26.0 12.0 0.0 0.0 0.0 2\n1\n1 0 5 1500 359 5 1500 " + std::to_string(stepDegrees) + "\n";
}

// Polls until the run has ended and returns every percentage seen while it ran.
std::vector<int> pollToTheEnd(const RunState& run, int& state, int& percent)
{
    std::vector<int> whileRunning;
    // The deadline keeps a stuck run from hanging the test; the loop then ends with the state
    // still running, and the test's state check fails.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((state = run.progress(&percent)) == kStateRunning && std::chrono::steady_clock::now() < deadline) {
        whileRunning.push_back(percent);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return whileRunning;
}

class RunStateTest : public ::testing::Test {
protected:
    std::ostringstream console;
    std::ostringstream trace;
    RunState run{&trace, console};
    // -1 is no state or percentage, so a value that was never written shows up in a failed check.
    int state = -1;
    int percent = -1;
};

TEST_F(RunStateTest, BeforeAnyRunIsIdleAtZero)
{
    EXPECT_EQ(run.progress(&percent), kStateIdle);
    EXPECT_EQ(percent, 0);
}

TEST_F(RunStateTest, MissingInputFileEndsInError)
{
    ScratchFolder folder("state_missing");
    // The missing file is found only by the worker, so start still returns 0; the error reaches
    // the listing, and progress shows 0%.
    ASSERT_EQ(run.start("absent", folder.path().c_str()), 0);
    pollToTheEnd(run, state, percent);
    EXPECT_EQ(state, kStateError);
    EXPECT_EQ(percent, 0);
    EXPECT_EQ(test::readWholeFile(folder.file("absent.prn")),
              "ERROR! Could not open input file " + folder.path() + "/absent.dat.\n\nERROR:  Could not open file.\n");
}

TEST_F(RunStateTest, PercentageRisesWithinOneTo99AndEndsAt100)
{
    ScratchFolder folder("state_progress");
    test::writeWholeFile(folder.file("orbit.dat"), longRun(1.0));
    ASSERT_EQ(run.start("orbit", folder.path().c_str()), 0);
    const std::vector<int> seen = pollToTheEnd(run, state, percent);
    EXPECT_EQ(state, kStateDone);
    EXPECT_EQ(percent, 100);
    ASSERT_FALSE(seen.empty());
    // Every percentage seen while running lies in 1..99 and never falls.
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_GE(seen[i], 1);
        EXPECT_LE(seen[i], 99);
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]);
        }
    }
    EXPECT_GT(seen.back(), seen.front()) << "the run ended before its progress could be seen rising";
}

TEST_F(RunStateTest, SecondStartIsRefusedAndStopInterrupts)
{
    ScratchFolder folder("state_stop");
    test::writeWholeFile(folder.file("long.dat"), longRun(0.01));
    test::writeWholeFile(folder.file("other.dat"), longRun(1.0));
    ASSERT_EQ(run.start("long", folder.path().c_str()), 0);
    // The second start is refused with 1 while the first runs, and it leaves no listing behind, as
    // checked below.
    EXPECT_EQ(run.start("other", folder.path().c_str()), 1);
    // Stop in the middle of the simulation, once it has really advanced.
    while (run.progress(&percent) == kStateRunning && percent < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Progress has reached 2, so the stop lands in the middle of the simulation rather than before
    // it starts.
    EXPECT_EQ(run.progress(&percent), kStateRunning);
    run.stop();
    pollToTheEnd(run, state, percent);
    EXPECT_EQ(state, kStateInterrupted);
    EXPECT_EQ(percent, 100);
    EXPECT_FALSE(std::filesystem::exists(folder.file("other.prn")));
    const std::string listing = test::readWholeFile(folder.file("long.prn"));
    // Everything after the last header line is the interruption note alone.
    EXPECT_EQ(test::after(listing, "\" Grnd Pres\"\n"), "\nCalculation interrupted.\n");

    // A stop raised before a start is cleared by it.
    run.stop();
    // Starting again clears the earlier stop, so this run completes.
    ASSERT_EQ(run.start("other", folder.path().c_str()), 0);
    pollToTheEnd(run, state, percent);
    EXPECT_EQ(state, kStateDone);
}

// A wall 2000 ft long and 500 ft high whose end lies half a foot from the
// counterpoise centre is cut into 1817 by 455 patches of a tenth of a
// wavelength's Fresnel zone, seconds of work for each source; the stop
// request must reach into it and end the run.
TEST_F(RunStateTest, StopReachesALongScattererEvaluation)
{
    ScratchFolder folder("state_stop_scatterer");
    test::writeWholeFile(folder.file("wall.dat"), "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n1\n2 90 1 1000 90 1 1000 1\n"
                                                  "1 1\n1 0 1\n1000.5 90 0 12 2000 500 90 0\n");
    ASSERT_EQ(run.start("wall", folder.path().c_str()), 0);
    // The pause gives the worker time to get into the scatterer work, which the comment above puts
    // at seconds per source.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(run.progress(&percent), kStateRunning);
    run.stop();
    pollToTheEnd(run, state, percent);
    EXPECT_EQ(state, kStateInterrupted);
    const std::string listing = test::readWholeFile(folder.file("wall.prn"));
    // The listing keeps the scatterer's row and its warning, then the interruption note.
    EXPECT_EQ(test::after(listing, "\" Grnd Pres\"\n"),
              " 1.00000E+00;  1.00050E+03;  9.00000E+01;  0.00000E+00;  1.20000E+01;  2.00000E+03;  5.00000E+02;  "
              "9.00000E+01;  0.00000E+00;  0.00000E+00;  0.00000E+00;  1.00000E+00;  0.00000E+00\n"
              "WARNING! Scatterer 1 (Rectangle) lies 0.500 ft from the counterpoise centre, less than a tenth of a "
              "wavelength (0.870 ft): its patches are cut as at that distance.\n"
              "\nCalculation interrupted.\n");
}

TEST_F(RunStateTest, NamesBeyondTheLimitsAreRefused)
{
    ScratchFolder folder("state_limits");
    const std::string longName(RunState::kMaxRunName + 1, 'n');
    // This gives 255 characters, and runDirectoryOf then appends "/", making 256, over the 255
    // limit.
    const std::string longDirectory = "/" + std::string(RunState::kMaxRunDirectory - 1, 'd');
    const std::string fullDirectory = "/" + std::string(RunState::kMaxRunDirectory - 2, 'd') + "/";
    // The directory has 255 characters and the name 13, so with the 4 of the extension the path
    // needs 272, over 271.
    const std::string nameFillingThePath(RunState::kMaxInputPath - fullDirectory.size() - 4 + 1, 'n');
    struct Refused {
        const char* name;
        const char* directory;
    };
    for (const Refused& r : {Refused{longName.c_str(), ""}, Refused{"run", longDirectory.c_str()},
                             Refused{nameFillingThePath.c_str(), fullDirectory.c_str()}, Refused{nullptr, ""},
                             Refused{"run", nullptr}}) {
        // Each refusal returns 3 and leaves the error state at 0%.
        EXPECT_EQ(run.start(r.name, r.directory), 3);
        EXPECT_EQ(run.progress(&percent), kStateError);
        EXPECT_EQ(percent, 0);
    }
    // The longest name is still taken.
    const std::string longestName(RunState::kMaxRunName, 'n');
    EXPECT_EQ(run.start(longestName.c_str(), folder.path().c_str()), 0);
    pollToTheEnd(run, state, percent);
    EXPECT_TRUE(std::filesystem::exists(folder.file(longestName + ".prn")));
}

TEST(RunStateDirectory, TrailingSeparatorsCount)
{
    // A bare name gains "/", a Windows "\" becomes "/", and the empty directory stays empty.
    EXPECT_EQ(RunState::runDirectoryOf("data"), "data/");
    EXPECT_EQ(RunState::runDirectoryOf("data/"), "data/");
    EXPECT_EQ(RunState::runDirectoryOf("data\\"), "data/");
    EXPECT_EQ(RunState::runDirectoryOf(""), "");
}

TEST_F(RunStateTest, DirectoryWithoutSeparatorAndEmptyDirectoryNameTheRightFiles)
{
    ScratchFolder folder("state_dirs");
    const std::string text = "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n0\n";
    test::writeWholeFile(folder.file("plain.dat"), text);
    ASSERT_EQ(run.start("plain", folder.path().c_str()), 0);
    pollToTheEnd(run, state, percent);
    EXPECT_EQ(state, kStateDone);
    // The separator added to the bare folder path puts the report inside the folder, not beside
    // it.
    EXPECT_TRUE(std::filesystem::exists(folder.file("plain.txt")));

    // An empty directory is the working directory.
    const std::string name = "torvane_cwd_run";
    test::writeWholeFile(name + ".dat", text);
    // With an empty directory the files land in the test process's working directory, so the loop
    // below must remove them.
    ASSERT_EQ(run.start(name.c_str(), ""), 0);
    pollToTheEnd(run, state, percent);
    EXPECT_EQ(state, kStateDone);
    for (const char* extension : {".dat", ".prn", ".txt"})
        EXPECT_TRUE(std::filesystem::remove(name + extension)) << extension;
}

}  // namespace
}  // namespace torvane
