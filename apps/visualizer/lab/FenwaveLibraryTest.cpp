/*
 * Drives FenwaveLibrary::runILSCalc against the real library and a slow test library, each test in
 * its own scratch work directory, and checks what the run returns, what it prints to standard
 * output and how much UnfinishedWork it leaves behind. Each test points the loader at its library
 * first, because useLibraryPathForTest clears the earlier load attempt, so the next run loads that
 * file once afresh. Runs that quit leave detached threads that hold an UnfinishedWork guard, and
 * those tests wait for the count to fall back to zero before they end.
 */
#include "core/KelmTestSupport.h"
#include "core/UnfinishedWork.h"
#include "lab/FenwaveLibrary.h"
#include "lab/FieldResultReader.h"
#include "lab/LabDeckFile.h"
#include "lab/LabScenario.h"
#include "lab/SlowLabDeckTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

using Kelm::FenwaveLibrary;

namespace
{

class LabRun : public Kelm::test::InScratchWorkDirectory
{
protected:
    LabRun() : InScratchWorkDirectory("varlo_labrun") {}
    void TearDown() override
    {
        // Whatever path a test chose, the next test starts from the real library with a fresh load
        // attempt.
        FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
        InScratchWorkDirectory::TearDown();
    }
};

// Left-behind work of a stand-in ends by itself a few seconds later; tests wait for that so that none
// outlives its test.
bool unfinishedWorkEndsWithin(std::chrono::seconds limit)
{
    // Polls every 10 ms and checks once more after the deadline, so work that ends at the last
    // moment still counts as ended.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (Kelm::UnfinishedWork::inFlight() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Kelm::UnfinishedWork::inFlight() == 0;
}

std::string templateDeck() { return Kelm::test::repositoryPath("apps/visualizer/data/mm/temp.dat"); }

} // namespace

// 125 equals 5 * 5 * 5, the number of points the listing must hold for the reader to accept it.
TEST_F(LabRun, LabDeckOverAGridOfFixedPointsRunsToTheEnd)
{
    // A 5 x 5 x 5 grid of still points ahead of the arrays, written as the save scenario writes it.
    Kelm::LabScenario grid = Kelm::LabScenario::forSave(30);
    grid.x.last = grid.x.first + 400;
    grid.y = {-200, 200, 100};
    grid.z = {1, 401, 100};
    grid.counts = {5, 5, 5};
    grid.header = 125;
    ASSERT_TRUE(grid.writeGridFile(grid.gridFile));
    ASSERT_TRUE(Kelm::LabDeckFile::copyTemplate(templateDeck(), "temp.dat"));
    ASSERT_TRUE(Kelm::LabDeckFile::pointFlightProfileAt("temp.dat", grid.gridFile));

    FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
    testing::internal::CaptureStdout();
    // The deck name "temp" makes the library run "temp.dat" from the scratch directory.
    EXPECT_TRUE(FenwaveLibrary::runILSCalc("temp"));
    Kelm::FieldGrid fields;
    std::vector<Kelm::FieldGrid> parsed;
    // Parsed while stdout is still captured, because the reader prints its own "Parse check" and
    // timing lines.
    EXPECT_TRUE(Kelm::FieldResultReader::parseFieldStrengths(grid.resultPath, grid.counts, fields, parsed));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Kelm::test::occurrences(out, "Generate complete.\n"), 1u) << out;
    // No parameter file was prepared for the post-processor.
    EXPECT_NE(out.find("WARNING: post-processing returned 2\n"), std::string::npos) << out;
    // The outer size is nx, the x count.
    ASSERT_EQ(fields.size(), 5u);
    for (const auto& plane : fields)
        for (const auto& column : plane)
            for (const Kelm::FieldSample& sample : column)
                for (double magnitude : sample)
                    EXPECT_TRUE(std::isfinite(magnitude) && magnitude > 0);
}

// The library's first progress poll returns the error state, so runILSCalc prints only that line
// and returns before any quit check or post-processing.
TEST_F(LabRun, MissingDeckEndsAtTheFirstPoll)
{
    FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("absent"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Error in GetProgress!\n");
}

// The loader marks its attempt even when dlopen fails, so the second run prints the load failure
// no more than once. Each run still looks up all three exports, so 2 runs × 3 lookups give 6
// "could not locate" lines.
TEST_F(LabRun, MissingLibraryIsLoadedOnceAndEveryRunNamesTheThreeExports)
{
    FenwaveLibrary::useLibraryPathForTest("./no-such-library.so");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("temp"));
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("temp"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Kelm::test::occurrences(out, "could not load the dynamic library\n"), 1u) << out;
    // The line after the load failure is dlerror's reason, which names the file.
    EXPECT_NE(out.find("no-such-library.so"), std::string::npos) << "the loader's reason is shown";
    EXPECT_EQ(Kelm::test::occurrences(out, "could not locate the function\n"), 6u);
    EXPECT_EQ(out.find("Generate complete."), std::string::npos);
}

TEST_F(LabRun, AQuitDuringPostProcessingReturnsAtOnceAndLeavesItToEndWithTheProgram)
{
    FenwaveLibrary::useLibraryPathForTest(FENWAVE_STAND_IN_PATH);
    int asked = 0;
    testing::internal::CaptureStdout();
    // The stand-in's run is finished at its first poll; its post-processing takes 2.5 s.
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("slow", [&asked] { return ++asked >= 2; }));
    const int leftBehind = Kelm::UnfinishedWork::inFlight();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Post-processing is left unfinished: the program is quitting\n");
    EXPECT_EQ(leftBehind, 1) << "returned without waiting for the post-processing";
    EXPECT_TRUE(unfinishedWorkEndsWithin(std::chrono::seconds(30)));
}

// Every quit check answers true, and the run reports 50 %, so the first poll leads to
// stopRunForQuit. The run keeps going 2500 ms after the stop, longer than the 1500 ms wait, so a
// watcher thread holding a guard is detached.
TEST_F(LabRun, ARunThatDoesNotHonourTheStopIsLeftToEndWithTheProgram)
{
    FenwaveLibrary::useLibraryPathForTest(FENWAVE_STAND_IN_PATH);
    testing::internal::CaptureStdout();
    // The stand-in keeps running for 2.5 s after the stop request, longer than a quit waits.
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("stubborn", [] { return true; }));
    const int leftBehind = Kelm::UnfinishedWork::inFlight();
    const std::string out = testing::internal::GetCapturedStdout();
    // The 1500 is kStopWait's count in milliseconds.
    EXPECT_EQ(out, "WARNING: the ILS run did not stop within 1500 ms; the program ends without waiting for it\n");
    EXPECT_EQ(leftBehind, 1);
    EXPECT_TRUE(unfinishedWorkEndsWithin(std::chrono::seconds(30)));
}

TEST_F(LabRun, AQuitDuringARunOfTheLibraryStopsItAndSkipsThePostProcessing)
{
    // The deck is written directly rather than copied from the template, so the run stays below
    // 100 % long enough for the 20th quit check to find it running.
    std::ofstream("temp.dat", std::ios::binary) << Kelm::test::templateDeckWithASlowPlate();
    Kelm::LabScenario grid = Kelm::LabScenario::forSave(30);
    ASSERT_TRUE(grid.writeGridFile(grid.gridFile));
    ASSERT_TRUE(Kelm::LabDeckFile::pointFlightProfileAt("temp.dat", grid.gridFile));

    FenwaveLibrary::useLibraryPathForTest(FENWAVE_LIBRARY_PATH);
    int asked = 0;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(FenwaveLibrary::runILSCalc("temp", [&asked] { return ++asked >= 20; }));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("The ILS run is stopped: the program is quitting\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Generate complete."), std::string::npos) << out;
    // The real library honours the stop within the wait, so no watcher thread is left and nothing
    // stays in flight.
    EXPECT_EQ(Kelm::UnfinishedWork::inFlight(), 0);
}
