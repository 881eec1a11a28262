/*
 * Tests the path helper, the percent clamping and RunControl's start paths against real files in a
 * scratch folder. A named pipe as the deck keeps the worker blocked on reading, so eight
 * concurrent starts race while a run is surely going. A test hook fakes a thread that cannot
 * start, and ThrowingCommands checks that any exception ends the run as failed, with its message
 * in the listing, while endRun is still called.
 */
#include "run/RunControl.h"

#include "run/FenwaveTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace fenwave {
namespace {

TEST(RunControlPathsTest, DirectoryPrefixAddsOneSeparator)
{
    EXPECT_EQ(directoryPrefix(""), "");
    EXPECT_EQ(directoryPrefix("."), "./");
    EXPECT_EQ(directoryPrefix("out/"), "out/");
    EXPECT_EQ(directoryPrefix("out\\"), "out/");
    const std::string longName(3000, 'd');
    // A 3000-character name just gains the slash; no length limit applies.
    EXPECT_EQ(directoryPrefix(longName), longName + "/");
}

TEST(RunControlStateTest, PercentIsClampedByState)
{
    RunState state;
    const struct {
        std::int32_t runState;
        std::int32_t percent;
        std::int32_t shown;
    } cases[] = {{kIdle, 50, 0}, {kFailed, 50, 0},  {kFinished, 3, 100}, {kStopped, 3, 100},
                 {kRunning, 0, 1}, {kRunning, 42, 42}, {kRunning, 100, 99}};
    for (const auto& c : cases) {
        state.percent = c.percent;
        EXPECT_EQ(state.reportedPercent(c.runState), c.shown) << c.runState << " " << c.percent;
    }
}

class RunControlTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so folder is made first and removed last, after
    // control's destructor has joined any worker.
    RunControlTest() : folder("run_control"), control(state, commands) {}

    // A pipe stands in for the deck so that the worker waits until it is closed.
    int openPipeDeck(const std::string& name)
    {
        const std::string path = folder.file(name + ".dat");
        EXPECT_EQ(mkfifo(path.c_str(), 0644), 0);
        // On Linux, opening the FIFO read-write returns at once; the descriptor is the writer that
        // keeps the worker's read waiting.
        return open(path.c_str(), O_RDWR);
    }

    test::ScratchFolder folder;
    RunState state;
    CommandSet commands;
    RunControl control;
};

TEST_F(RunControlTest, ConcurrentStartsHaveOneWinner)
{
    const int writer = openPipeDeck("race");
    ASSERT_GE(writer, 0);
    const std::string dir = folder.path();
    std::vector<int> results(8, -1);
    std::vector<std::thread> starters;
    for (int& result : results)
        starters.emplace_back([&] { result = control.start("race", dir.c_str(), dir.c_str()); });
    for (std::thread& t : starters)
        t.join();
    EXPECT_EQ(std::count(results.begin(), results.end(), 0), 1);
    EXPECT_EQ(std::count(results.begin(), results.end(), 1), 7);
    // Closing the only writer gives the blocked worker end of file on an empty deck, which it
    // reports before ending failed.
    close(writer);
    control.join();
    EXPECT_EQ(state.state.load(), kFailed);
    EXPECT_EQ(test::readWholeFile(folder.file("scratch/race.out")), "ERROR! Unexpected end of input file.\n");
}

TEST_F(RunControlTest, ThreadThatCannotStartClosesFilesAndFails)
{
    test::writeWholeFile(folder.file("run.dat"), "EN\n");
    control.failThreadStartForTest(true);
    EXPECT_EQ(control.start("run", folder.path().c_str(), folder.path().c_str()), 3);
    int percent = -1;
    EXPECT_EQ(control.progress(&percent), kFailed);
    EXPECT_EQ(percent, 0);
    control.failThreadStartForTest(false);
    // With the hook cleared the same run starts, and this one-line deck is expected to end failed
    // too, still showing 0.
    EXPECT_EQ(control.start("run", folder.path().c_str(), folder.path().c_str()), 0);
    control.join();
    EXPECT_EQ(control.progress(&percent), kFailed);
    EXPECT_EQ(percent, 0);
}

TEST_F(RunControlTest, LongDirectoryAndRunNames)
{
    std::string dir = folder.path();
    for (int i = 0; i < 8; ++i)
        dir += "/" + std::string(60, static_cast<char>('a' + i));
    std::filesystem::create_directories(dir);
    const std::string name(200, 'n');
    test::writeWholeFile(dir + "/" + name + ".dat", "SY\n");
    ASSERT_EQ(control.start(name.c_str(), dir.c_str(), dir.c_str()), 0);
    control.join();
    EXPECT_EQ(test::readWholeFile(dir + "/scratch/" + name + ".out"),
              "ERROR! SY command is not available in this library.\n");
}

// Commands that throw where a real command could run out of memory.
class ThrowingCommands : public CommandSet {
public:
    void endRun() override { ++endedRuns; }
    int read_system(CommandContext& context) override
    {
        // Throws a std::exception with a message only at deck position 1; elsewhere it returns 0.
        if (context.deck.position() == 1)
            throw std::runtime_error("no room for the system");
        return 0;
    }
    // The listing then carries the what() text of std::bad_alloc, as the second case expects.
    int read_array(CommandContext&, int) override { throw std::bad_alloc(); }
    int endedRuns = 0;
};

TEST(RunControlThrowTest, AnythingThrownEndsTheRunInErrorAndReleasesTheStores)
{
    test::ScratchFolder folder("run_control");
    RunState state;
    ThrowingCommands commands;
    RunControl control(state, commands);
    const struct {
        const char* deck;
        const char* listing;
    } cases[] = {{"SY\nEN\n", "ERROR! The run failed: no room for the system.\n"},
                 {"CM\nSY\nCO\n", "ERROR! The run failed: std::bad_alloc.\n"}};
    int runs = 0;
    for (const auto& c : cases) {
        test::writeWholeFile(folder.file("throws.dat"), c.deck);
        ASSERT_EQ(control.start("throws", folder.path().c_str(), folder.path().c_str()), 0);
        control.join();
        EXPECT_EQ(state.state.load(), kFailed);
        EXPECT_EQ(test::readWholeFile(folder.file("scratch/throws.out")), c.listing);
        // Each run, also one ended by a throw, is expected to call endRun once.
        EXPECT_EQ(commands.endedRuns, ++runs);
    }
}

} // namespace
} // namespace fenwave
