/*
 * Tests for read_flight_profile, read_track and the point stores they fill. Each test feeds an FP
 * or SG deck through a command harness bound to a scratch folder, reads back the flight points or
 * track records, and compares them with positions, velocities, sample times and listings worked
 * out by hand. The fixture keeps one SystemSettings, FlightRun and PointStores across calls, so a
 * later read sees what an earlier one left, such as a new profile emptying the track store.
 * Swapping measureRoom stands in machines of chosen size to test where stores go and when they are
 * refused, and the shared stop flag tests interruption.
 */
#include "fields/FlightProfile.h"

#include "run/FenwaveTestSupport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace fenwave {
namespace {

// Runs one FP or SG command per call and keeps its listing, so a test can check the return code,
// the stored records and the exact error text together.
class FlightProfileTest : public ::testing::Test {
protected:
    int read(const std::string& deck)
    {
        // The trailing slash makes the scratch folder the directory prefix for the flight.tmp and
        // fields.tmp files that the stores may write.
        test::CommandHarness harness(deck, "FP", folder.path() + "/");
        harness.context().stopRequest = &stop;
        // run and stores are the fixture's own, so each read replaces what the previous read left
        // in them.
        const int rc = read_flight_profile(harness.context(), settings, run, stores);
        listing = harness.listing();
        return rc;
    }

    int trackFile(const std::string& name, const std::string& deckAfter = "")
    {
        // deckAfter is the deck that follows the SG line; read_track scans it for the plate
        // centre.
        test::CommandHarness harness(deckAfter, "SG", folder.path() + "/");
        harness.context().stopRequest = &stop;
        // Spaces and a tab around the name check that read_track trims the file name before
        // opening it.
        const int rc = read_track(harness.context(), "  " + name + " \t", settings, run, stores);
        listing = harness.listing();
        return rc;
    }

    int track(const std::string& fileText, const std::string& deckAfter = "")
    {
        test::writeWholeFile(folder.file("path.trk"), fileText);
        return trackFile(folder.file("path.trk"), deckAfter);
    }

    // The names in the folder, sorted.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        // Used to prove that a refused or stopped command leaves no scratch file in the folder.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    template <class Record>
    static std::vector<Record> readAll(PointStore<Record>& store)
    {
        std::vector<Record> out;
        StoreCursor<Record> reader(store, StoreCursor<Record>::Mode::Read);
        Record record;
        // Stops at the count the store reports, so the vector holds exactly the records the store
        // claims to have.
        while (out.size() < store.size() && reader.get(record))
            out.push_back(record);
        return out;
    }

    std::vector<FlightPoint> points() { return readAll(stores.flight); }
    std::vector<TrackRecord> trackRecords() { return readAll(stores.track); }

    test::ScratchFolder folder{"flight"};
    SystemSettings settings;
    FlightRun run;
    PointStores stores;
    std::string listing;
    std::atomic<bool> stop{false};
};

// A tolerance of 0.0 demands equality, used where values must come through unchanged.
void expectNear(const Vec3& got, const Vec3& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(got.x, expected.x, tolerance);
    EXPECT_NEAR(got.y, expected.y, tolerance);
    EXPECT_NEAR(got.z, expected.z, tolerance);
}

// Orbit from 0 to 90 degrees in steps of 10 gives 10 points at radius 1000 and height 300; the
// reference line's last two numbers shift x by 100 and y by 50. The sample time is the chord of
// one 10 degree step, 2 * 1000 * sin 5 degrees ≈ 174.3 ft, over the speed 200.
TEST_F(FlightProfileTest, OrbitPatternsCAndDLayTheSamePoints)
{
    ASSERT_EQ(read("C F F F\n0 100 50\n0 90 10 1000 300\n200\n"), 0) << listing;
    const std::vector<FlightPoint> c = points();
    ASSERT_EQ(c.size(), 10u);
    EXPECT_EQ(run.pointCount, 10);
    expectNear(c[0].position, {1000 + 100, 50, 300});
    expectNear(c[0].velocity, {0, 200, 0});
    expectNear(c[9].position, {100, 1000 + 50, 300});
    expectNear(c[9].velocity, {-200, 0, 0});
    EXPECT_NEAR(run.sampleTime, 2 * 1000 * std::sin(5 * kDegree) / 200, 1e-9);
    EXPECT_DOUBLE_EQ(run.timeConstant, 84.39 / 200);

    // Lower-case pattern and unit letters are accepted, and pattern D lays exactly the same points
    // as C.
    ASSERT_EQ(read("d f f f\n0 100 50\n0 90 10 1000 300\n200\n"), 0) << listing;
    const std::vector<FlightPoint> d = points();
    ASSERT_EQ(d.size(), c.size());
    for (std::size_t i = 0; i < c.size(); ++i)
        expectNear(d[i].position, c[i].position, 0.0);
}

// Distances from 10000 down to 0 in steps of 500 give 21 points; flying from far to near makes
// both the distance step and the velocity negative.
TEST_F(FlightProfileTest, ApproachFromFarToNearGetsNegativeStepAndSpeed)
{
    // The level-off distance 20000 lies beyond the start, so every point is on the glide path.
    ASSERT_EQ(read("A F F F\n0 0 0\n10000 0 500 0 3 20000 50\n150\n"), 0) << listing;
    const std::vector<FlightPoint> p = points();
    ASSERT_EQ(p.size(), 21u);
    const double tanGamma = std::tan(3 * kDegree);
    for (int i = 0; i < 20; ++i) {
        const double d = 10000 - 500.0 * i;
        expectNear(p[i].position, {d, 0, d * tanGamma + 50});
        expectNear(p[i].velocity, {-150 * std::cos(3 * kDegree), 0, -150 * std::sin(3 * kDegree)});
    }
    // Seven numbers: the floor height is the glide height, so only D <= 0 is on the floor.
    EXPECT_NEAR(p[20].position.z, 50.0, 1e-9);
    // The sample time is the slant length of one step, about 500.7 ft, over the speed 150.
    EXPECT_NEAR(run.sampleTime, std::hypot(500.0, 500.0 * tanGamma) / 150, 1e-9);
}

// Twenty-one points from 2000 to 0; points at or beyond the level-off distance hold the level
// height, points at or inside the floor distance hold the floor height, and the rest follow the
// glide line.
TEST_F(FlightProfileTest, ApproachHasLevelGlideAndFloorZones)
{
    // Level-off at 1500 ft, glide height 50, floor height 60.
    ASSERT_EQ(read("A F F F\n0 0 0\n2000 0 100 0 3 1500 50 60\n100\n"), 0) << listing;
    const std::vector<FlightPoint> p = points();
    ASSERT_EQ(p.size(), 21u);
    const double tanGamma = std::tan(3 * kDegree);
    const double levelHeight = 1500 * tanGamma + 50;
    // Worked: level height = 1500 * tan 3 degrees + 50 ≈ 128.6, so the floor distance ≈ 1500 -
    // 68.6 / 0.0524 ≈ 190.8, and the points at 100 and 0 sit on the floor.
    const double floorDistance = 1500 - (levelHeight - 60) / tanGamma;
    for (const FlightPoint& point : p) {
        const double d = point.position.x;
        if (d >= 1500) {
            EXPECT_DOUBLE_EQ(point.position.z, levelHeight) << d;
            EXPECT_EQ(point.velocity.z, 0.0);
        } else if (d <= floorDistance) {
            EXPECT_EQ(point.position.z, 60.0) << d;
            EXPECT_EQ(point.velocity.z, 0.0);
        } else {
            EXPECT_NEAR(point.position.z, d * tanGamma + 50, 1e-9) << d;
            EXPECT_NEAR(point.velocity.z, -100 * std::sin(3 * kDegree), 1e-12);
        }
    }
    EXPECT_EQ(p[20].position.z, 60.0);
    EXPECT_DOUBLE_EQ(p[0].position.z, levelHeight);
}

TEST_F(FlightProfileTest, GlideSlopeApproachIgnoresTheLateralReference)
{
    // With the default system type the reference's y of 75 is added to the lateral position.
    ASSERT_EQ(read("A F F F\n0 40 75\n1000 0 100 10 3 5000 50\n100\n"), 0) << listing;
    const double psi = 10 * kDegree;
    const double offset = -40 / std::cos(psi);
    EXPECT_NEAR(points()[0].position.y, (1000 + offset) * std::sin(psi) + 75, 1e-9);
    // System type G drops that lateral reference, so the same deck lays its first point 75 lower
    // in y.
    settings.systemType = 'G';
    ASSERT_EQ(read("A F F F\n0 40 75\n1000 0 100 10 3 5000 50\n100\n"), 0) << listing;
    // With s = 0 the switch distance is -O: points beyond it turn onto the heading.
    EXPECT_NEAR(points()[0].position.y, (1000 + offset) * std::sin(psi), 1e-9);
}

TEST_F(FlightProfileTest, BackCourseApproachTurnsAround)
{
    // Back-course flag B over distances 0 to 1000 in steps of 100 gives 11 points flown outbound:
    // x falls, height climbs.
    ASSERT_EQ(read("A F F B\n-200 40 0\n0 1000 100 0 3 5000 50\n100\n"), 0) << listing;
    const std::vector<FlightPoint> p = points();
    ASSERT_EQ(p.size(), 11u);
    // Heading 180: E = D + (-r - b) / cos(180 deg), x = E cos(180 deg) + r.
    expectNear(p[0].position, {-(0 + 240.0) + 40, 0, 50});
    expectNear(p[1].position, {-(100 + 240.0) + 40, 0, 100 * std::tan(3 * kDegree) + 50});
    // Outbound flight makes the velocity's x negative and its z positive, the reverse of the
    // approaches above.
    expectNear(p[1].velocity, {-100 * std::cos(3 * kDegree), 0, 100 * std::sin(3 * kDegree)});
}

TEST_F(FlightProfileTest, LevelRunBetweenElevationAngles)
{
    // Pattern B flies level between elevation angles 3 and 1 degrees at height 500 on heading 30;
    // distance unit M converts the step and the reference x to feet, while the height stays as
    // given.
    ASSERT_EQ(read("B M K F\n0 10 77\n3 1 1000 30 500\n100\n"), 0) << listing;
    const double start = 500 / std::tan(3 * kDegree);
    const double end = 500 / std::tan(1 * kDegree);
    const double step = 1000 * kFeetPerMetre;
    const std::vector<FlightPoint> p = points();
    // Worked: start ≈ 9540.6 ft, end ≈ 28644.9 ft, step ≈ 3280.8 ft, so (end - start) / step + 1.5
    // ≈ 7.3 truncates to 7 points.
    ASSERT_EQ(p.size(), static_cast<std::size_t>((end - start) / step + 1.5));
    const double psi = 30 * kDegree;
    expectNear(p[1].position, {(start + step) * std::cos(psi) + 10 * kFeetPerMetre, (start + step) * std::sin(psi), 500},
               1e-6);
    const double v = 100 * kFeetPerSecondPerKnot;
    expectNear(p[1].velocity, {v * std::cos(psi), v * std::sin(psi), 0});
    // The time constant divides the same constant as the other patterns by the speed after it is
    // converted to feet per second.
    EXPECT_DOUBLE_EQ(run.timeConstant, 84.39 / v);
}

TEST_F(FlightProfileTest, VelocityUnits)
{
    const struct {
        const char* units;
        double speed;
    } cases[] = {{"F", 100}, {"K", 100 * kFeetPerSecondPerKnot}, {"n", 100 * kFeetPerSecondPerKnot},
                 {"M", 100 * kFeetPerMetre}};
    for (const auto& c : cases) {
        ASSERT_EQ(read(std::string("C F ") + c.units + " F\n0 0 0\n0 90 10 1000 300\n100\n"), 0) << listing;
        EXPECT_DOUBLE_EQ(points()[0].velocity.y, c.speed) << c.units;
    }
}

TEST_F(FlightProfileTest, UserProfileFromFile)
{
    // The count line carries trailing words and a CRLF, and one point is split across two lines,
    // so values are read as a stream of numbers after the count.
    test::writeWholeFile(folder.file("user.prf"), "3 points follow\r\n0 0 0\t10 0 0\n100 0 0 10 0 0\n200 0 0\n 0 0 10\n");
    // Distance unit M converts the file's positions and the reference; velocity unit F leaves the
    // speeds as written.
    ASSERT_EQ(read("U M F F\n0 1 2\n  " + folder.file("user.prf") + "  \n"), 0) << listing;
    const std::vector<FlightPoint> p = points();
    ASSERT_EQ(p.size(), 3u);
    expectNear(p[1].position, {100 * kFeetPerMetre + kFeetPerMetre, 2 * kFeetPerMetre, 0});
    expectNear(p[2].velocity, {0, 0, 10});
    // Both segments are 100 m long at 10 ft/s, so the mean of the per-segment times is 100 *
    // kFeetPerMetre / 10.
    EXPECT_DOUBLE_EQ(run.sampleTime, 100 * kFeetPerMetre / 10);
    EXPECT_DOUBLE_EQ(run.timeConstant, 84.39 / 10);
}

TEST_F(FlightProfileTest, UserProfileOfNoPointsAndShortFiles)
{
    // A profile of zero points is accepted and leaves the point count, sample time and time
    // constant at 0.
    test::writeWholeFile(folder.file("none.prf"), "0\n");
    ASSERT_EQ(read("U F F F\n0 0 0\n" + folder.file("none.prf") + "\n"), 0) << listing;
    EXPECT_EQ(run.pointCount, 0);
    EXPECT_EQ(run.sampleTime, 0.0);
    EXPECT_EQ(run.timeConstant, 0.0);

    // The second point has five numbers where six are needed, so the file ends before the third
    // point.
    test::writeWholeFile(folder.file("short.prf"), "3\n0 0 0 1 0 0\n5 0 0 1 0\n");
    EXPECT_NE(read("U F F F\n0 0 0\n" + folder.file("short.prf") + "\n"), 0);
    EXPECT_EQ(listing, "ERROR! Unexpected end of file while reading user-defined flight profile.\n");

    test::writeWholeFile(folder.file("nocount.prf"), "points: 3\n");
    EXPECT_NE(read("U F F F\n0 0 0\n" + folder.file("nocount.prf") + "\n"), 0);
    EXPECT_EQ(listing, "ERROR! FP User command requires 1 inputs on line 4.\nLast line read:\n\tpoints: 3\n");
}

// The points must all be read before any store is laid down, or a false count would lay down
// scratch files for a million points.
TEST_F(FlightProfileTest, UserProfileCountBeyondTheFileMakesNoStores)
{
    // A million points announced, one given: no scratch store is laid down
    // for points that cannot follow.
    stores.forceScratchFiles = true;
    test::writeWholeFile(folder.file("claims.prf"), "1000000\n0 0 0 1 0 0\n");
    EXPECT_NE(read("U F F F\n0 0 0\n" + folder.file("claims.prf") + "\n"), 0);
    EXPECT_EQ(listing, "ERROR! Unexpected end of file while reading user-defined flight profile.\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("fields.tmp")));
}

// The header count has leading tab and trailing text, and the course flag is given as the word
// front; both are accepted.
TEST_F(FlightProfileTest, UserProfileOfFixedPoints)
{
    // Every velocity 0 0 0, as a grid of sample points is written: the points
    // are kept as given, with no sample time and no filter time constant.
    test::writeWholeFile(folder.file("grid.flt"), "\t3 00\n-10500 -1500 1 0 0 0\n-10400 -1500 1 0 0 0\n"
                                                  "-10400 -1500 1 0 0 0\n");
    ASSERT_EQ(read("U\tf\tf\tfront\n0.0\t0.0   0.0\n" + folder.file("grid.flt") + "\n"), 0) << listing;
    const std::vector<FlightPoint> p = points();
    ASSERT_EQ(p.size(), 3u);
    expectNear(p[1].position, {-10400, -1500, 1}, 0.0);
    expectNear(p[1].velocity, {0, 0, 0}, 0.0);
    EXPECT_TRUE(run.fixedPoints);
    EXPECT_EQ(run.sampleTime, 0.0);
    EXPECT_EQ(run.timeConstant, 0.0);

    // One fixed point is a grid of one; a single moving point still has no sample time.
    test::writeWholeFile(folder.file("one.flt"), "1\n5 6 7 0 0 0\n");
    // A one-point profile is accepted only when that point is fixed.
    ASSERT_EQ(read("U F F F\n0 0 0\n" + folder.file("one.flt") + "\n"), 0) << listing;
    EXPECT_EQ(run.pointCount, 1);
    EXPECT_EQ(run.sampleTime, 0.0);
    test::writeWholeFile(folder.file("onemoving.flt"), "1\n5 6 7 1 0 0\n");
    EXPECT_NE(read("U F F F\n0 0 0\n" + folder.file("onemoving.flt") + "\n"), 0);
    EXPECT_EQ(listing, "ERROR! A flight profile of one point has no sample time.\n");
}

// Pause profile worked: segment lengths 10, 0, 20 over their end points' speeds 5, 0, 5 give times
// 2, 0, 4, a mean of 2; the mean speed (0 + 5 + 0 + 5) / 4 = 2.5 divides the time-constant
// constant.
TEST_F(FlightProfileTest, MovingProfileWithPointsWithoutSpeed)
{
    // A point without speed that stays where its predecessor was adds no time;
    // the first point's speed is never divided by.
    test::writeWholeFile(folder.file("pause.prf"), "4\n0 0 0 0 0 0\n10 0 0 5 0 0\n10 0 0 0 0 0\n30 0 0 5 0 0\n");
    ASSERT_EQ(read("U F F F\n0 0 0\n" + folder.file("pause.prf") + "\n"), 0) << listing;
    EXPECT_FALSE(run.fixedPoints);
    EXPECT_DOUBLE_EQ(run.sampleTime, (10.0 / 5 + 0.0 + 20.0 / 5) / 3);
    EXPECT_DOUBLE_EQ(run.timeConstant, 84.39 / ((0.0 + 5 + 0 + 5) / 4));

    // One that moves cannot be timed: the profile is refused before anything is stored.
    stores.releaseAll();
    stores.forceScratchFiles = true;
    // Point 3 lies 10 ft from point 2 but has speed 0, so its segment has no time.
    test::writeWholeFile(folder.file("jump.prf"), "3\n0 0 0 5 0 0\n10 0 0 5 0 0\n20 0 0 0 0 0\n");
    EXPECT_NE(read("U F F F\n0 0 0\n" + folder.file("jump.prf") + "\n"), 0);
    EXPECT_EQ(listing, "ERROR! Flight speed must not be 0 at point 3 of the user-defined flight profile.\n");
    EXPECT_FALSE(std::filesystem::exists(folder.file("flight.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("fields.tmp")));
}

TEST_F(FlightProfileTest, ProfileThatIsNotARegularFileIsRefused)
{
    // A directory, an endless character device and an empty one are each refused by name before
    // anything is read.
    for (const std::string& name : {folder.path(), std::string("/dev/zero"), std::string("/dev/null")}) {
        EXPECT_NE(read("U F F F\n0 0 0\n" + name + "\n"), 0) << name;
        EXPECT_EQ(listing, "ERROR! File " + name + " is not a regular file.\n");
    }
    // The name carries a NUL byte, and the listing names only the part before it.
    EXPECT_NE(read("U F F F\n0 0 0\n" + folder.file("missing") + std::string("\0.prf\n", 6)), 0);
    EXPECT_EQ(listing, "ERROR! Could not open file " + folder.file("missing") + "\n");
}

// A file far larger than memory whose first lines hold all that its count needs.
bool sparseTail(const std::string& path, const std::string& head)
{
    test::writeWholeFile(path, head);
    std::error_code failed;
    std::filesystem::resize_file(path, std::uintmax_t{1} << 40, failed);
    return !failed;
}

// A profile or track read past its count would run through the terabyte of zeros in the file's
// tail.
TEST_F(FlightProfileTest, FilesAreReadOnlyAsFarAsTheirCountsNeed)
{
    if (!sparseTail(folder.file("big.prf"), "2\n0 0 0 1 0 0\n10 0 0 1 0 0\n"))
        GTEST_SKIP() << "no sparse files here";
    ASSERT_EQ(read("U F F F\n0 0 0\n" + folder.file("big.prf") + "\n"), 0) << listing;
    EXPECT_EQ(points().size(), 2u);
    // The track store gets one record per flight point, so the 2-point profile gives a track of 2
    // records.
    run.sampleTime = 1.0;
    ASSERT_TRUE(sparseTail(folder.file("big.trk"), "0\n1\n5 0 0 0 0\n"));
    ASSERT_EQ(trackFile(folder.file("big.trk")), 0) << listing;
    EXPECT_EQ(trackRecords().size(), 2u);
}

// What a machine with the given free memory and scratch disk can hold.
template <std::uint64_t Memory, std::uint64_t Disk>
MachineRoom machineWith(const std::string&)
{
    return {Memory, Disk};
}

constexpr std::uint64_t kMegabyte = 1 << 20;
// An orbit from -2147483648 degrees to 0 in steps of 10: 214748366 points.
const char* const kHugeOrbit = "C F F F\n0 0 0\n-2147483648 0 10 1000 300\n100\n";

// The huge orbit's stores fit nowhere, so the command fails without creating a single file.
TEST_F(FlightProfileTest, StoresBeyondTheMachineAreRefusedBeforeAnythingIsWritten)
{
    stores.measureRoom = machineWith<kMegabyte, 2 * kMegabyte>;
    EXPECT_NE(read(kHugeOrbit), 0);
    EXPECT_EQ(listing, "ERROR! The stores of 214748366 flight points do not fit in the free memory (1 MB) and "
                       "scratch disk (2 MB).\n");
    EXPECT_EQ(files(), std::vector<std::string>{});

    // Ten points: 480 bytes of flight points and 1440 of field records fit in
    // 2000 bytes of memory; 1900 bytes leave the field records to a scratch
    // file and its second copy. The disk takes the field file of
    // 20 + 312 * 10 bytes and table rows of at least 55 bytes each.
    const char* const tenPoints = "C F F F\n0 0 0\n0 90 10 1000 300\n100\n";
    // The disk needed for output alone is 20 + 3120 + 550 = 3690 bytes.
    constexpr std::uint64_t output = 20 + 312 * 10 + 55 * 10;
    const struct {
        MachineRoom (*room)(const std::string&);
        bool flightInMemory;
        bool fieldInMemory;
        bool accepted;
    } cases[] = {{machineWith<2000, output>, true, true, true},
                 {machineWith<2000, output - 1>, true, true, false},
                 {machineWith<1900, output + 2 * 1440>, true, false, true},
                 {machineWith<1900, output + 2 * 1440 - 1>, true, false, false},
                 {machineWith<0, output + 480 + 2 * 1440>, false, false, true}};
    // Each refused machine is one byte short of the accepted one above it, so each threshold is
    // exact.
    for (const auto& c : cases) {
        stores.measureRoom = c.room;
        ASSERT_EQ(read(tenPoints) == 0, c.accepted) << listing;
        if (!c.accepted)
            continue;
        EXPECT_EQ(stores.flight.inMemory(), c.flightInMemory);
        EXPECT_EQ(stores.field.inMemory(), c.fieldInMemory);
        EXPECT_EQ(points().size(), 10u);
    }
}

// The disk is far larger than the stores need, so only the stop ends the command; it returns
// kCommandInterrupted with an empty listing.
TEST_F(FlightProfileTest, StopEndsTheWritingOfTheStoresAndLeavesNoFile)
{
    stores.measureRoom = machineWith<0, std::uint64_t{1} << 50>;
    stop = true;
    EXPECT_EQ(read(kHugeOrbit), kCommandInterrupted);
    EXPECT_EQ(listing, "");
    // releaseAll must remove whatever scratch files the interrupted store writing had opened.
    stores.releaseAll();
    EXPECT_EQ(files(), std::vector<std::string>{});
}

// Bytes of this process held in memory now.
std::uint64_t residentBytes()
{
    // The second number in statm is the count of resident pages.
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    std::uint64_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Stores of five million points in memory: 240 MB of flight points and
// 720 MB of field records. Laying them down costs no memory until points are
// written, so a stop that comes first is not kept waiting while they fill.
TEST_F(FlightProfileTest, StoresInMemoryCostNothingUntilTheirPointsAreWritten)
{
    // Two gigabytes of memory hold both stores, so both stay in memory; 0 to 49999990 in steps of
    // 10 is 5000000 points.
    stores.measureRoom = machineWith<std::uint64_t{2} << 30, std::uint64_t{1} << 50>;
    stop = true;
    const std::uint64_t before = residentBytes();
    EXPECT_EQ(read("C F F F\n0 0 0\n0 49999990 10 1000 300\n100\n"), kCommandInterrupted);
    ASSERT_EQ(stores.flight.size(), 5000000u);
    EXPECT_TRUE(stores.flight.inMemory());
    EXPECT_TRUE(stores.field.inMemory());
    // std::min keeps the difference from wrapping should resident memory have shrunk since the
    // first reading.
    EXPECT_LT(residentBytes() - std::min(before, residentBytes()), std::uint64_t{100} << 20);
}

struct FpErrorCase {
    const char* name;
    const char* deck;
    const char* listing;
};

// Makes gtest print only the case name when it shows a failing parameter.
void PrintTo(const FpErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

class FlightProfileErrorTest : public FlightProfileTest, public ::testing::WithParamInterface<FpErrorCase> {};

TEST_P(FlightProfileErrorTest, IsRefusedWithItsLine)
{
    EXPECT_NE(read(GetParam().deck), 0);
    EXPECT_EQ(listing, GetParam().listing);
}

// Each deck ends at the first input that is wrong, and the listing must match the error text
// exactly, line number and last line read included.
const FpErrorCase fpErrors[] = {
    {"TooFewWords", "C F F\n", "ERROR! FP command requires 4 inputs on line 1.\nLast line read:\n\tC F F\n"},
    {"DistanceUnits", "C y F F\n", "ERROR! Unrecognized flight pattern distance units: y.\n"},
    {"VelocityUnits", "C F q F\n", "ERROR! Unrecognized flight pattern velocity units: q.\n"},
    {"CourseFlag", "C F F x\n", "ERROR! Invalid value for backcourse flag: x\n"},
    {"Line2", "C F F F\n0 0\n", "ERROR! FP command requires 3 inputs on line 2.\nLast line read:\n\t0 0\n"},
    {"PatternCode", "Z F F F\n0 0 0\n1 2 3\n", "ERROR! Unrecognized flight pattern code: Z\n"},
    {"ApproachLine3", "A F F F\n0 0 0\n1 2 3 4 5 6\n",
     "ERROR! FP command requires 7 inputs on line 3.\nLast line read:\n\t1 2 3 4 5 6\n"},
    {"OrbitLine3", "C F F F\n0 0 0\n1 2 3 4\n",
     "ERROR! FP command requires 5 inputs on line 3.\nLast line read:\n\t1 2 3 4\n"},
    {"SpeedLine", "C F F F\n0 0 0\n0 90 10 1000 300\n\n",
     "ERROR! FP command requires 1 inputs on line 4.\nLast line read:\n\t\n"},
    {"UserNoName", "U F F F\n0 0 0\n \t\n", "ERROR! FP command requires 1 inputs on line 3.\nLast line read:\n\t \t\n"},
    {"UserMissingFile", "U F F F\n0 0 0\n/no/such/profile\n", "ERROR! Could not open file /no/such/profile\n"},
    {"StepZero", "C F F F\n0 0 0\n0 90 0 1000 300\n100\n", "ERROR! Flight pattern step must not be 0.\n"},
    {"SpeedZero", "C F F F\n0 0 0\n0 90 10 1000 300\n0\n", "ERROR! Flight speed must not be 0.\n"},
    {"GlideAngleZero", "A F F F\n0 0 0\n1000 0 100 0 0 5000 50\n100\n",
     "ERROR! Glide angle of flight pattern A must not be 0.\n"},
    {"ElevationZero", "B F F F\n0 0 0\n0 3 100 0 500\n100\n",
     "ERROR! Elevation angle of flight pattern B must not be 0.\n"},
    {"OnePoint", "C F F F\n0 0 0\n45 45 10 1000 300\n100\n",
     "ERROR! A flight profile of one point has no sample time.\n"},
    {"RadiusBeyondDoubles", "C N F F\n0 0 0\n0 90 10 1e308 300\n100\n",
     "ERROR! Flight point 1: a value is not a finite number.\n"},
    {"PathBeyondDoubles", "C F F F\n0 0 0\n0 180 180 1e308 300\n100\n",
     "ERROR! Flight point 2: a value is not a finite number.\n"},
    {"TimeConstantBeyondDoubles", "C F F F\n0 0 0\n0 1e-300 1e-300 1 300\n1e-310\n",
     "ERROR! Flight speed 1e-310 gives no finite filter time constant.\n"},
};

// Names each instantiated test after its case so a failure names the refusal.
INSTANTIATE_TEST_SUITE_P(Refusals, FlightProfileErrorTest, ::testing::ValuesIn(fpErrors),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlightProfileTest, ScratchFileStoresHoldTheSamePoints)
{
    // The first read keeps its stores in memory; its points are the reference for the scratch-file
    // read.
    ASSERT_EQ(read("C F F F\n0 100 50\n0 90 10 1000 300\n200\n"), 0) << listing;
    const std::vector<FlightPoint> inMemory = points();
    stores.forceScratchFiles = true;
    ASSERT_EQ(read("C F F F\n0 100 50\n0 90 10 1000 300\n200\n"), 0) << listing;
    EXPECT_FALSE(stores.flight.inMemory());
    // The flight file holds exactly ten raw records, and the field file ten records of zero bytes.
    EXPECT_EQ(std::filesystem::file_size(folder.file("flight.tmp")), 10 * sizeof(FlightPoint));
    EXPECT_EQ(test::readWholeFile(folder.file("fields.tmp")), std::string(10 * sizeof(FieldRecord), '\0'));
    const std::vector<FlightPoint> fromFile = points();
    ASSERT_EQ(fromFile.size(), inMemory.size());
    for (std::size_t i = 0; i < fromFile.size(); ++i)
        expectNear(fromFile[i].position, inMemory[i].position, 0.0);
    // Releasing the stores deletes both scratch files.
    stores.releaseAll();
    EXPECT_FALSE(std::filesystem::exists(folder.file("flight.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("fields.tmp")));
}

class TrackTest : public FlightProfileTest {
protected:
    // Six flight points one second apart: every track read resamples the path into six records at
    // 1 s.
    TrackTest()
    {
        run.pointCount = 6;
        run.sampleTime = 1.0;
    }
};

TEST_F(TrackTest, SinglePointStandsStill)
{
    // One track point: every record stays at it, at rest, with its heading of 45 degrees stored
    // negated in radians.
    ASSERT_EQ(track("0\n1\n10 20 0 45 5\n"), 0) << listing;
    const std::vector<TrackRecord> r = trackRecords();
    ASSERT_EQ(r.size(), 6u);
    for (const TrackRecord& record : r) {
        expectNear(record.position, {10, 20, 0}, 0.0);
        expectNear(record.velocity, {0, 0, 0}, 0.0);
        EXPECT_EQ(record.heading, -45 * kDegree);
    }
}

// The header count 1 skips the one line that follows it before the point count.
TEST_F(TrackTest, SegmentsAreResampledAtTheSampleTime)
{
    // 20 ft at 10 ft/s: two records; then a zero-length segment: one record at rest.
    ASSERT_EQ(track("1\nheader line\n3\n0 0 0 0 10\n20 0 0 90 5\n20 0 0 30 5\n"), 0) << listing;
    const std::vector<TrackRecord> r = trackRecords();
    ASSERT_EQ(r.size(), 6u);
    expectNear(r[0].position, {0, 0, 0}, 0.0);
    expectNear(r[1].position, {10, 0, 0}, 0.0);
    expectNear(r[1].velocity, {10, 0, 0}, 0.0);
    expectNear(r[2].position, {20, 0, 0}, 0.0);
    expectNear(r[2].velocity, {0, 0, 0}, 0.0);
    EXPECT_EQ(r[2].heading, -90 * kDegree);
    // Once the path runs out, the remaining records hold the last point at rest with its heading.
    for (std::size_t i = 3; i < 6; ++i) {
        expectNear(r[i].position, {20, 0, 0}, 0.0);
        EXPECT_EQ(r[i].heading, -30 * kDegree);
        expectNear(r[i].velocity, {0, 0, 0}, 0.0);
    }
}

TEST_F(TrackTest, LongFirstSegmentFillsEveryRecordAndStopsReading)
{
    // The 100 ft segment at 1 ft/s would give 100 records, but six fill the store, so the line
    // that is not numbers is never parsed.
    ASSERT_EQ(track("0\n3\n0 0 0 0 1\n100 0 0 0 1\nnot read\n"), 0) << listing;
    const std::vector<TrackRecord> r = trackRecords();
    ASSERT_EQ(r.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        expectNear(r[i].position, {static_cast<double>(i), 0, 0}, 1e-12);
}

// A zero or negative speed is no error where no segment of positive length starts on it, since
// nothing is divided by it.
TEST_F(TrackTest, SpeedsThatNoSegmentDividesByAreAccepted)
{
    const struct {
        const char* name;
        const char* file;
        Vec3 lastPosition;
    } cases[] = {
        {"only point still", "0\n1\n10 20 0 45 0\n", {10, 20, 0}},
        {"only point backwards", "0\n1\n10 20 0 45 -3\n", {10, 20, 0}},
        {"last point still", "0\n2\n0 0 0 0 10\n20 0 0 45 0\n", {20, 0, 0}},
        {"still on a zero-length segment", "0\n3\n5 0 0 0 0\n5 0 0 0 -1\n5 0 0 45 0\n", {5, 0, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(track(c.file), 0) << c.name << ": " << listing;
        const std::vector<TrackRecord> r = trackRecords();
        ASSERT_EQ(r.size(), 6u) << c.name;
        expectNear(r.back().position, c.lastPosition, 0.0);
        expectNear(r.back().velocity, {0, 0, 0}, 0.0);
        EXPECT_EQ(r.back().heading, -45 * kDegree) << c.name;
    }
}

TEST_F(TrackTest, BadTrackFilesAreRefused)
{
    // A speed is refused where a segment of positive length starts on it; the line is that point's.
    EXPECT_NE(track("0\n2\n0 0 0 0 0\n1 0 0 0 1\n"), 0);
    EXPECT_EQ(listing, "ERROR! Track speed must be positive on line 3.\n");
    EXPECT_NE(track("1\nheader\n3\n0 0 0 0 5\n0 0 0 0 -2\n9 0 0 0 5\n"), 0);
    EXPECT_EQ(listing, "ERROR! Track speed must be positive on line 5.\n");
    EXPECT_NE(track("0\n2\n0 0 0 0 1\n1 0 0\n"), 0);
    EXPECT_EQ(listing, "ERROR! SG command requires 5 inputs on line 4.\nLast line read:\n\t1 0 0\n");
    // A point count of 0 leaves nothing to resample.
    EXPECT_NE(track("0\n0\n"), 0);
    EXPECT_EQ(listing, "ERROR! Track file " + folder.file("path.trk") + " has no track points.\n");
    // The header count must be a number.
    EXPECT_NE(track("x\n"), 0);
    EXPECT_EQ(listing, "ERROR! SG command requires 1 inputs on line 1.\nLast line read:\n\tx\n");
}

TEST_F(TrackTest, FixedPointProfileHasNoPathToResampleAlong)
{
    // Every velocity is zero, so read_flight_profile marks the run as fixed points and SG has no
    // path to follow.
    test::writeWholeFile(folder.file("grid.flt"), "2\n0 0 0 0 0 0\n100 0 0 0 0 0\n");
    ASSERT_EQ(read("U F F F\n0 0 0\n" + folder.file("grid.flt") + "\n"), 0) << listing;
    EXPECT_NE(track("0\n1\n0 0 0 0 0\n"), 0);
    EXPECT_EQ(listing, "ERROR! SG command needs a moving flight profile: every flight point has speed 0.\n");
}

TEST_F(TrackTest, HeaderCountPastTheEndOfTheFileKeepsCountingLines)
{
    // The lines a header count promises beyond the end of the file read empty;
    // the largest count still names the line after them.
    EXPECT_NE(track("5\n"), 0);
    EXPECT_EQ(listing, "ERROR! SG command requires 1 inputs on line 7.\nLast line read:\n\t");
    EXPECT_NE(track("2147483647\nheader\n"), 0);
    EXPECT_EQ(listing, "ERROR! SG command requires 1 inputs on line 2147483649.\nLast line read:\n\t");
}

TEST_F(TrackTest, PlateCentreSpansThePlatesUpToTheNextTrack)
{
    // Plates before the SG line count, one in metres and one in feet; the plate after SG is not
    // scanned.
    ASSERT_EQ(track("0\n1\n0 0 0 0 1\n",
                    "SP\nM 0 0\n0 0 10 20 0 5 0\nSP\nF 2 0\n-10 -4 0 0 0 5 0\nSG 0\nSP\nF 0 0\n900 900 900 900 0 1 0\n"),
              0)
        << listing;
    // Worked: x spans -10 ft to 10 m and y spans -4 ft to 20 m; the centre is the middle of each
    // span.
    EXPECT_DOUBLE_EQ(run.plateCentreX, (-10 + 10 * kFeetPerMetre) / 2);
    EXPECT_DOUBLE_EQ(run.plateCentreY, (-4 + 20 * kFeetPerMetre) / 2);

    // A deck that reaches EN with no plates leaves the centre at 0.
    ASSERT_EQ(track("0\n1\n0 0 0 0 1\n", "EN\n"), 0);
    EXPECT_EQ(run.plateCentreX, 0.0);
    EXPECT_EQ(run.plateCentreY, 0.0);
}

TEST_F(TrackTest, TrackBeyondDoublesIsRefusedAtItsLine)
{
    // Both points are finite, but the 2e308 ft segment between them is not, and the first point's
    // line is reported.
    EXPECT_NE(track("0\n2\n-1e308 0 0 0 5\n1e308 0 0 0 5\n"), 0);
    EXPECT_EQ(listing, "ERROR! Track point on line 3: a value is not a finite number.\n");
}

TEST_F(TrackTest, TrackThatIsNotARegularFileIsRefused)
{
    for (const std::string& name : {folder.path(), std::string("/dev/zero")}) {
        EXPECT_NE(trackFile(name), 0) << name;
        EXPECT_EQ(listing, "ERROR! File " + name + " is not a regular file.\n");
    }
}

TEST_F(TrackTest, TrackStoreBeyondTheMachineIsRefusedAndItsWritingStops)
{
    // A track for the huge orbit's point count cannot fit a 1 MB machine and is refused before any
    // file is written.
    run.pointCount = 214748366;
    stores.measureRoom = machineWith<kMegabyte, kMegabyte>;
    EXPECT_NE(track("0\n1\n0 0 0 0 0\n"), 0);
    EXPECT_EQ(listing, "ERROR! The track of 214748366 flight points does not fit in the free memory (1 MB) and "
                       "scratch disk (1 MB).\n");
    EXPECT_EQ(files(), std::vector<std::string>{"path.trk"});

    // With room enough, only the stop ends the writing, and releaseAll leaves just the track file
    // the test wrote.
    stores.measureRoom = machineWith<0, std::uint64_t{1} << 50>;
    stop = true;
    EXPECT_EQ(track("0\n2\n0 0 0 0 5\n100 0 0 0 0\n"), kCommandInterrupted);
    stores.releaseAll();
    EXPECT_EQ(files(), std::vector<std::string>{"path.trk"});
}

TEST_F(TrackTest, NewProfileDropsTheTrack)
{
    // One track record is laid for each of the fixture's six flight points.
    ASSERT_EQ(track("0\n1\n0 0 0 0 1\n"), 0);
    EXPECT_EQ(stores.track.size(), 6u);
    // Reading a new flight profile empties the track store, since the track was resampled for the
    // old points.
    ASSERT_EQ(read("C F F F\n0 0 0\n0 90 10 1000 300\n100\n"), 0);
    EXPECT_EQ(stores.track.size(), 0u);
}

} // namespace
} // namespace fenwave
