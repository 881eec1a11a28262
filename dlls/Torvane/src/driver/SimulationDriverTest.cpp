#include "driver/SimulationDriver.h"

#include "run/ResultCodes.h"
#include "run/TorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <thread>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace torvane {
namespace {

using test::after;
using test::runRecordFile;
using test::ScratchFolder;

const std::string kScattererHeaderEnd = "\" Grnd Pres\"\n";
const std::string kBlockHeader = "\"   Segment\"; \" Test Type\"; \"   Obs Pts\"\n";
const std::string kRowHeader = "\"  Distance\"; \" Brg Error\"; \" Dir Field\"; \" Sct Field\"; \" Tot Field\"\n";

std::vector<std::string> split(const std::string& text, const std::string& separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// The result rows of one block, each split into its five columns.
std::vector<std::vector<std::string>> rowsOf(const std::string& block)
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : split(after(block, kRowHeader), "\n"))
        if (!line.empty())
            rows.push_back(split(line, "; "));
    return rows;
}

// A run of a record file on a thread of its own, stopped from the test's.
class BackgroundRun {
public:
    BackgroundRun(const ScratchFolder& folder, const std::string& name, int threads)
        : channels_{console_, nullptr, progress_, stop_, threads}, thread_([this, &folder, name] {
              code_ = vor_worker(folder.path() + "/", name, channels_);
              ended_ = true;
          })
    {
    }
    ~BackgroundRun()
    {
        stop();
        if (thread_.joinable())
            thread_.join();
    }

    int progress() const { return progress_.load(); }
    bool ended() const { return ended_.load(); }
    void stop() { stop_ = true; }
    // Waits for the run's end and gives its result code.
    int join()
    {
        thread_.join();
        return code_;
    }

private:
    std::ostringstream console_;
    std::atomic<int> progress_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> ended_{false};
    const RunChannels channels_;
    int code_ = 0;
    std::thread thread_;
};

std::string conventionalFile(const std::string& segments)
{
    return "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n" + segments + "ENVIRONMENT_KEY_VALUES\n";
}

TEST(SimulationDriver, OneBlockPerSegmentWithoutScatterers)
{
    ScratchFolder folder("sim_blocks");
    const test::RunOutcome run = runRecordFile(folder, "blocks",
                                               conventionalFile("2\n"
                                                                "1 350 5 1500 10 5 1500 5\n"
                                                                "2 45 2 1000 45 10 3000 1\n"));
    ASSERT_EQ(run.code, kResultDone) << run.listing;
    const std::vector<std::string> blocks = split(after(run.listing, kScattererHeaderEnd), kBlockHeader);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0], "");
    const std::string firstCounts = " 1.00000E+00;  1.00000E+00;  5.00000E+00\n" + kRowHeader;
    const std::string secondCounts = " 2.00000E+00;  2.00000E+00;  9.00000E+00\n" + kRowHeader;
    EXPECT_EQ(test::head(blocks[1], firstCounts), firstCounts);
    EXPECT_EQ(test::head(blocks[2], secondCounts), secondCounts);

    const auto orbit = rowsOf(blocks[1]);
    ASSERT_EQ(orbit.size(), 5u);
    const char* radials[] = {" 3.50000E+02", " 3.55000E+02", " 3.60000E+02", " 3.65000E+02", " 3.70000E+02"};
    for (std::size_t i = 0; i < orbit.size(); ++i)
        EXPECT_EQ(orbit[i][0], radials[i]);
    const auto radial = rowsOf(blocks[2]);
    ASSERT_EQ(radial.size(), 9u);
    EXPECT_EQ(radial.front()[0], " 2.00000E+00");
    EXPECT_EQ(radial.back()[0], " 1.00000E+01");
    for (const auto& row : orbit) {
        ASSERT_EQ(row.size(), 5u);
        EXPECT_EQ(row[3], " 0.00000E+00");  // nothing scatters
        EXPECT_EQ(row[2], row[4]);          // so the total field is the direct field
        EXPECT_NE(row[2], " 0.00000E+00");
    }
    for (const auto& row : radial)
        EXPECT_EQ(row[2], row[4]);
}

TEST(SimulationDriver, TracesItsProgress)
{
    ScratchFolder folder("sim_traces");
    const test::RunOutcome run =
        runRecordFile(folder, "traces", conventionalFile("2\n2 0 1 500 0 2 500 1\n1 0 3 500 20 3 500 10\n"));
    ASSERT_EQ(run.code, kResultDone);
    const std::string steps =
        "Open files\nOpen files0\nSystem files0\nflighjt files0\nscat files0\nsim files0\nsim files10\n";
    EXPECT_EQ(test::head(run.console, steps), steps);
    EXPECT_NE(run.console.find("run files0\ntotal points 5\nbegining segs 2\ntotal iobs 2\niobs: 0 0\ntotal ants 4\n"
                               "total scats 0\ntotal scats 0\ntotal scats 0\ntotal scats 0\niobs: 1 0\n"),
              std::string::npos)
        << run.console;
    EXPECT_NE(run.console.find("total iobs 3\n"), std::string::npos);
    EXPECT_EQ(run.console.substr(run.console.size() - 11), "run files0\n");
    EXPECT_EQ(after(run.trace, "txt closed, returning\n"), "starting sim\n");
}

TEST(SimulationDriver, RunWithoutSegmentsWritesNoBlock)
{
    ScratchFolder folder("sim_empty");
    const test::RunOutcome run = runRecordFile(folder, "empty", conventionalFile("0\n"));
    EXPECT_EQ(run.code, kResultDone);
    EXPECT_EQ(after(run.listing, kScattererHeaderEnd), "");
    EXPECT_NE(run.console.find("total points 0\nbegining segs 0\n"), std::string::npos);
}

TEST(SimulationDriver, EveryVorTypeGivesFiniteRows)
{
    for (const char* vorType : {"1", "2", "3"}) {
        ScratchFolder folder(std::string("sim_type") + vorType);
        const test::RunOutcome run = runRecordFile(
            folder, "t", std::string("113.0 ") + vorType + " 4.0 26.0 12.0 0.0 0.0 0.0 2\n1\n1 0 3 1000 30 3 1000 15\n");
        ASSERT_EQ(run.code, kResultDone) << run.listing;
        const auto rows = rowsOf(after(run.listing, kBlockHeader));
        ASSERT_EQ(rows.size(), 3u) << vorType;
        for (const auto& row : rows) {
            for (const std::string& cell : row)
                EXPECT_TRUE(cell.find("NAN") == std::string::npos && cell.find("INF") == std::string::npos)
                    << vorType << ": " << cell;
            EXPECT_EQ(row[2], row[4]) << vorType;
        }
    }
}

TEST(SimulationDriver, StopRequestEndsBeforeTheFirstPointWithoutItsBlock)
{
    ScratchFolder folder("sim_stop");
    const test::RunOutcome run =
        runRecordFile(folder, "stop", conventionalFile("1\n2 0 1 500 0 5 500 1\n"), /*stopRequested=*/true);
    EXPECT_EQ(run.code, kResultInterrupted);
    EXPECT_EQ(after(run.listing, kScattererHeaderEnd), "\nCalculation interrupted.\n");
}

TEST(SimulationDriver, EveryScattererAddsToEverySourceAtEveryPoint)
{
    ScratchFolder folder("sim_scatterers");
    const test::RunOutcome run = runRecordFile(folder, "scat",
                                               "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n1\n2 0 1 500 0 2 500 1\n"
                                               "2 1\n1 1 1\n500 30 0 0 100 40 15 0\n6 0\n800 200 0 30 500 0.05 45 1\n");
    ASSERT_EQ(run.code, kResultDone) << run.listing;
    const auto rows = rowsOf(after(run.listing, kBlockHeader));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_NE(row[3], " 0.00000E+00");
        EXPECT_NE(row[2], row[4]);
    }
    // Points x sources x scatterers evaluations, each traced before and after.
    EXPECT_EQ(test::countOf(run.console, "scat field before 2\n"), 2u * 4u * 2u);
    EXPECT_NE(run.console.find("total ants 4\ntotal scats 2\nscat field before 2\nscat field after 2\n"),
              std::string::npos);
}

// Whatever the number of threads, a run writes the one-thread run's listing
// and console lines byte for byte: a conventional VOR among a plate, a
// cylinder and a wire over three segments, a Doppler VOR beside a plate, a
// conventional VOR whose sign ends 1 mm from the counterpoise centre and
// whose mast stands round it, each told of once.
TEST(SimulationDriver, ThreadCountChangesNoByte)
{
    const std::string segments = "3\n1 350 2 1500 20 2 1500 5\n2 45 1 1000 45 3 3000 0.5\n"
                                 "3 200 2 2000 260 4 800 1\n";
    const std::string files[] = {
        "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 2\n" + segments +
            "3 1\n1 1 1\n500 30 0 0 100 40 15 0\n3 1 1\n900 120 5 10 30 60 0 0 0 360\n"
            "6 0\n800 200 0 30 500 0.05 45 1\n",
        "113.0 2 4.0 26.0 12.0 0.0 0.0 0.0 2\n1\n1 0 2 1500 60 2 1500 10\n1 1\n1 1 3\n600 20 0 0 60 30 10 0\n",
        "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 2\n1\n2 270 1 1000 270 2 1000 0.2\n2 1\n1 1 3\n"
        "10.000000538 0.018798 0 12 20 10 0 0\n3 0 1\n0 90 0 12 4 10 0 0 0 0\n"};
    ScratchFolder folder("sim_threads");
    for (const std::string& file : files) {
        const test::RunOutcome one = runRecordFile(folder, "t", file, false, 1);
        ASSERT_EQ(one.code, kResultDone) << one.listing;
        ASSERT_GE(rowsOf(after(one.listing, kBlockHeader)).size(), 3u);
        for (const int threads : {2, 3, 8}) {
            const test::RunOutcome many = runRecordFile(folder, "t", file, false, threads);
            EXPECT_EQ(many.code, kResultDone);
            EXPECT_TRUE(many.listing == one.listing) << threads << " threads:\n" << many.listing;
            EXPECT_TRUE(many.console == one.console) << threads << " threads";
        }
        EXPECT_EQ(test::countOf(one.listing, "WARNING!"), file.find("10.000000538") != std::string::npos ? 2u : 0u);
    }
}

// A stop reaches every thread inside its scatterer evaluations: the run ends
// long before the points in hand could have been finished, without a block.
TEST(SimulationDriver, StopEndsEveryThreadInsideItsScatterers)
{
    using Clock = std::chrono::steady_clock;
    ScratchFolder folder("sim_stop_threads");
    // A wall 2000 ft long, 300 ft from the beacon: thousands of patches per source and point.
    test::writeWholeFile(folder.file("wall.dat"), "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 2\n1\n1 0 3 1500 90 3 1500 6\n"
                                                  "1 1\n1 1 1\n300 0 0 0 2000 500 0 0\n");
    const Clock::time_point begun = Clock::now();
    BackgroundRun run(folder, "wall", 4);
    // The first of the 16 points handed over shows as 100 / 16 percent.
    while (run.progress() == 0 && !run.ended())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const Clock::time_point firstPoint = Clock::now();
    run.stop();
    const int code = run.join();
    const double toFirstPoint = std::chrono::duration<double>(firstPoint - begun).count();
    const double toStop = std::chrono::duration<double>(Clock::now() - firstPoint).count();
    std::printf("stopped in %.1f ms; the first point took %.1f ms\n", 1e3 * toStop, 1e3 * toFirstPoint);

    EXPECT_EQ(code, kResultInterrupted);
    const std::string listing = test::readWholeFile(folder.file("wall.prn"));
    EXPECT_EQ(after(listing, kScattererHeaderEnd).find(kBlockHeader), std::string::npos);
    EXPECT_EQ(after(listing, "\n\n"), "Calculation interrupted.\n");
    // The points in hand when the stop came had most of their work ahead.
    EXPECT_LT(toStop, 0.5 * toFirstPoint);
}

TEST(SimulationDriver, StandardExceptionInsideTheRunEndsItWithItsMessage)
{
    // A frequency of 0 leaves the field model nothing finite to work with.
    ScratchFolder folder("sim_exception");
    const test::RunOutcome run =
        runRecordFile(folder, "zero", "0.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n1\n2 0 1 1000 0 2 1000 1\n");
    EXPECT_EQ(run.code, kResultStandardException);
    const std::string message = after(run.listing, kRowHeader);
    const std::string errorLine = "\nERROR:  Run-time error 7.\n";
    ASSERT_GT(message.size(), errorLine.size());
    EXPECT_EQ(message.substr(message.size() - errorLine.size()), errorLine);
}

TEST(SimulationDriver, ResultThatIsNotFiniteNeverReachesTheListing)
{
    // A point 1e300 NMi away leaves the field model without finite fields.
    ScratchFolder folder("sim_not_finite");
    const test::RunOutcome run =
        runRecordFile(folder, "far", conventionalFile("1\n2 0 1e300 1000 0 1e300 1000 1\n"));
    EXPECT_EQ(run.code, kResultStandardException);
    EXPECT_EQ(after(run.listing, kRowHeader),
              "Segment 1, point 1: a result is not a finite number.\nERROR:  Run-time error 7.\n");
}

// A block cut short announces the rows that follow it: on a radial out to
// 1e300 NMi only the first point, 1 NMi out, has finite fields.
TEST(SimulationDriver, BlockCutShortAnnouncesItsRows)
{
    ScratchFolder folder("sim_cut_short");
    const test::RunOutcome run =
        runRecordFile(folder, "cut", conventionalFile("1\n2 0 1 1000 0 1e300 1000 1e299\n"));
    EXPECT_EQ(run.code, kResultStandardException);
    const std::string block = after(run.listing, kBlockHeader);
    const std::string counts = " 1.00000E+00;  2.00000E+00;  1.00000E+00\n" + kRowHeader;
    EXPECT_EQ(test::head(block, counts), counts) << block;
    const auto rows = rowsOf(block);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0][0], " 1.00000E+00");
    EXPECT_EQ(after(block, rows[0][4] + "\n"), "Segment 1, point 2: a result is not a finite number.\n"
                                                 "ERROR:  Run-time error 7.\n");
}

// An orbit of 10^8 + 1 points, 0 to 10^9 degrees in steps of 10, as a typing
// slip makes it: a stop ends the run at once, not after its points have been
// set out, and the listing ends as an interrupted run's does.
TEST(SimulationDriver, StopEndsAnOrbitOfAHundredMillionPointsAtOnce)
{
    using Clock = std::chrono::steady_clock;
    ScratchFolder folder("sim_huge_orbit");
    test::writeWholeFile(folder.file("orbit.dat"),
                         "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 1\n1\n1 0 1 1000 1000000000 1 1000 10\n");
    BackgroundRun run(folder, "orbit", 2);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Clock::time_point stopped = Clock::now();
    run.stop();
    while (!run.ended() && Clock::now() - stopped < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double toEnd = std::chrono::duration<double>(Clock::now() - stopped).count();
    std::printf("the stop ended the run in %.1f ms\n", 1e3 * toEnd);
    // A hang check: laying out the points took minutes.
    EXPECT_TRUE(run.ended());
    EXPECT_EQ(run.join(), kResultInterrupted);
    const std::string listing = test::readWholeFile(folder.file("orbit.prn"));
    EXPECT_EQ(listing.find(kBlockHeader), std::string::npos);
    EXPECT_EQ(after(listing, "\n\n"), "Calculation interrupted.\n");
}

// Raises the stop request once the console has been given `marker`.
class StopAtLine : public std::stringbuf {
public:
    StopAtLine(std::atomic<bool>& stop, std::string marker) : stop_(stop), marker_(std::move(marker)) {}

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        if (std::string_view(text, static_cast<std::size_t>(count)).find(marker_) != std::string_view::npos)
            stop_ = true;
        return std::stringbuf::xsputn(text, count);
    }

private:
    std::atomic<bool>& stop_;
    std::string marker_;
};

// A stop that comes once the last point of the second segment is in, as its
// rows are about to go out, takes that block back out: the listing is the
// whole run's up to the second block, then the interruption line.
TEST(SimulationDriver, StopWhileABlockIsWrittenLeavesNoneOfIt)
{
    ScratchFolder folder("sim_stop_writing");
    const std::string file = conventionalFile("2\n1 350 5 1500 10 5 1500 5\n2 45 2 1000 45 10 3000 1\n");
    const test::RunOutcome whole = runRecordFile(folder, "w", file, false, 1);
    ASSERT_EQ(whole.code, kResultDone);
    const std::size_t secondBlock = whole.listing.rfind(kBlockHeader);
    ASSERT_NE(secondBlock, whole.listing.find(kBlockHeader));

    std::atomic<bool> stop{false};
    StopAtLine lastPointOfTheSecond(stop, "iobs: 8 0\n");
    std::ostream console(&lastPointOfTheSecond);
    std::atomic<int> progress{0};
    EXPECT_EQ(vor_worker(folder.path() + "/", "w", RunChannels{console, nullptr, progress, stop, 1}),
              kResultInterrupted);
    EXPECT_EQ(test::readWholeFile(folder.file("w.prn")),
              whole.listing.substr(0, secondBlock) + "\nCalculation interrupted.\n");
}

// A segment's rows stay in memory until its block is written, four doubles a
// point: the 10^8 + 1 points of an orbit from 0 to 10^9 in steps of 10 take
// 3.2e9 bytes, 3051 MB, more than 1024 MB free; the five points of an orbit
// from 350 to 10 in steps of 5 take 160 bytes.
TEST(SimulationDriver, RunWhoseResultsDoNotFitIsRefusedBeforeItsPoints)
{
    const struct {
        const char* segment;
        std::uint64_t (*freeMemory)();
        int code;
        std::string end;
    } cases[] = {
        {"1 0 1 1000 1000000000 1 1000 10", [] { return std::uint64_t{1} << 30; }, kResultNoMemory,
         "Segment 1: the results of its 100000001 observation points need 3051 MB, and 1024 MB are free.\n"
         "ERROR:  Insufficient memory.\n"},
        {"1 350 5 1500 10 5 1500 5", [] { return std::uint64_t{160}; }, kResultDone, ""}};
    for (const auto& c : cases) {
        ScratchFolder folder("sim_memory");
        test::writeWholeFile(folder.file("m.dat"), conventionalFile(std::string("1\n") + c.segment + "\n"));
        std::ostringstream console;
        std::atomic<int> progress{0};
        const std::atomic<bool> stop{false};
        const RunChannels channels{console, nullptr, progress, stop, 2, c.freeMemory};
        EXPECT_EQ(vor_worker(folder.path() + "/", "m", channels), c.code) << c.segment;
        const std::string listing = after(test::readWholeFile(folder.file("m.prn")), kScattererHeaderEnd);
        if (c.code == kResultDone) {
            EXPECT_EQ(rowsOf(listing).size(), 5u);
            continue;
        }
        EXPECT_EQ(listing, c.end);
        // Refused once its points were counted, before the first was taken.
        EXPECT_NE(console.str().find("total points 100000001\n"), std::string::npos);
        EXPECT_EQ(console.str().find("iobs"), std::string::npos);
    }
}

TEST(SimulationDriver, ProgressOfTheLastPointIsItsShareOfTheTotal)
{
    ScratchFolder folder("sim_progress");
    test::writeWholeFile(folder.file("p.dat"), conventionalFile("2\n1 0 3 500 60 3 500 10\n2 0 1 500 0 8 500 1\n"));
    std::ostringstream console;
    std::atomic<int> progress{0};
    const std::atomic<bool> stop{false};
    ASSERT_EQ(vor_worker(folder.path() + "/", "p", RunChannels{console, nullptr, progress, stop}), kResultDone);
    EXPECT_NE(console.str().find("total points 15\n"), std::string::npos);
    EXPECT_EQ(progress.load(), (15 - 1) * 100 / 15);
}

struct GuardCase {
    const char* name;
    std::function<int()> body;
    int code;
    std::string note;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class GuardedRun : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardedRun, MapsWhatTheRunThrowsToAResultCode)
{
    const GuardCase& c = GetParam();
    std::FILE* listing = std::tmpfile();
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(runGuarded([listing] { return listing; }, c.body), c.code);
    std::rewind(listing);
    std::string written(256, '\0');
    written.resize(std::fread(written.data(), 1, written.size(), listing));
    std::fclose(listing);
    EXPECT_EQ(written, c.note);
    // Without an open listing the code is the same and nothing is written.
    EXPECT_EQ(runGuarded([] { return nullptr; }, c.body), c.code);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GuardedRun,
    ::testing::Values(GuardCase{"ResultPassesThrough", [] { return -1; }, -1, ""},
                      GuardCase{"StandardException",
                                []() -> int { throw std::runtime_error("rim points not found"); },
                                kResultStandardException, "rim points not found"},
                      GuardCase{"AllocationFailure", []() -> int { throw std::bad_alloc(); },
                                kResultStandardException, "std::bad_alloc"},
                      GuardCase{"AnythingElse", []() -> int { throw 42; }, kResultOtherException,
                                "caught a non-exception"}),
    [](const ::testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
