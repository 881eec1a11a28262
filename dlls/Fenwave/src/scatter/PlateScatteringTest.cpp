#include "scatter/PlateScattering.h"

#include "run/RunControl.h"
#include "scatter/ScatterTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace fenwave {
namespace {

using test::still;

// A metal plate at x = 500 from y = 100 to y = -100, 40 ft high, whose
// reflecting side looks towards -x, where the source stands.
const char* const kFacingPlate = "F 0 0 1\n500 100 500 -100 0 40 0\n";
const char* const kBackwardPlate = "F 0 0 1\n500 -100 500 100 0 40 0\n";

class PlateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene.setSource({0, 0, 10});
        scene.setPoints({{{0, 300, 30}, {120, 10, 0}}, {{200, -200, 60}, {-80, 0, 5}}, still(800, 0, 30)});
    }

    int fixed(const ScattererRecord& plate) { return static_plate(scene.context(), scene.model, plate, 3); }

    test::ScatterScene scene;
};

bool allZero(const FieldRecord& r)
{
    for (double v : r)
        if (v != 0.0)
            return false;
    return true;
}

bool allFinite(const FieldRecord& r)
{
    for (double v : r)
        if (!std::isfinite(v))
            return false;
    return true;
}

TEST_F(PlateTest, FrontReceiversGetAFieldAndTheBackOneNothing)
{
    EXPECT_EQ(fixed(scene.plate(kFacingPlate)), 0);
    EXPECT_EQ(scene.listing(), "");
    EXPECT_GT(std::abs(scene.courseCsb(0)), 0.0);
    EXPECT_GT(std::abs(scene.courseCsb(1)), 0.0);
    EXPECT_TRUE(allFinite(scene.record(0)));
    EXPECT_TRUE(allZero(scene.record(2)));
}

TEST_F(PlateTest, PlateFacingAwayFromEverySourceAddsNothingAndWarns)
{
    EXPECT_EQ(fixed(scene.plate(kBackwardPlate)), 0);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(allZero(scene.record(i)));
    EXPECT_EQ(scene.listing(), "WARNING! 100.0 % of reflective plate 3 is not facing\n"
                               "the system.  Part or all of the field is not calculated.\n");
}

TEST_F(PlateTest, FacingOverrideComputesReceiversBehindThePlate)
{
    EXPECT_EQ(fixed(scene.plate("F 0 1 1\n500 100 500 -100 0 40 0\n")), 0);
    EXPECT_GT(std::abs(scene.courseCsb(2)), 0.0);
    EXPECT_TRUE(allFinite(scene.record(2)));
}

TEST_F(PlateTest, SignCodeOneNegatesTheComplexSumsOnly)
{
    fixed(scene.plate(kFacingPlate));
    std::vector<FieldRecord> added;
    for (std::size_t i = 0; i < 3; ++i)
        added.push_back(scene.record(i));
    scene.clearRecords();
    fixed(scene.plate("F 1 0 1\n500 100 500 -100 0 40 0\n"));
    for (std::size_t i = 0; i < 3; ++i) {
        for (int d = 0; d < 12; ++d)
            EXPECT_EQ(scene.record(i)[d], -added[i][d]) << "point " << i << " double " << d;
        for (int d = 12; d < 18; ++d)
            EXPECT_EQ(scene.record(i)[d], added[i][d]) << "point " << i << " double " << d;
    }
}

TEST_F(PlateTest, MovingPlateOnAStillTrackEqualsTheFixedPlate)
{
    const ScattererRecord plate = scene.plate("F 0 0 1\n500 100 500 -100 0 40 0\n");
    fixed(plate);
    std::vector<FieldRecord> fixedRecords;
    for (std::size_t i = 0; i < 3; ++i)
        fixedRecords.push_back(scene.record(i));
    scene.clearRecords();
    ASSERT_TRUE(scene.model.stores.track.prepare(3, "", false, false));
    ASSERT_EQ(moving_plate(scene.context(), scene.model, plate, 3), 0);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(scene.record(i), fixedRecords[i]) << "point " << i;
    EXPECT_EQ(scene.listing(), "");
}

TEST_F(PlateTest, MovingPlateFollowsItsTrack)
{
    // Point 0 sees the plate turned half a circle about the plate centre, so
    // that it faces away; point 1 sees it shifted 1000 ft to the side.
    const ScattererRecord plate = scene.plate(kFacingPlate);
    fixed(plate);
    const FieldRecord fixedSecond = scene.record(1);
    scene.clearRecords();
    scene.model.run.plateCentreX = 500.0;
    ASSERT_TRUE(scene.model.stores.track.prepare(3, "", false, false));
    TrackRecord* track = scene.model.stores.track.records();
    track[0].heading = kPi;
    track[1].position = {0, 1000, 0};
    ASSERT_EQ(moving_plate(scene.context(), scene.model, plate, 4), 0);
    EXPECT_TRUE(allZero(scene.record(0)));
    EXPECT_GT(std::abs(scene.courseCsb(1)), 0.0);
    EXPECT_NE(scene.record(1), fixedSecond);
    // Facets of sqrt(lambda dmin) / 2.5: 8 x 2 with the plate 500 ft from the
    // source, 6 x 2 when shifted to 1029 ft; the first 16 pairs face away.
    const double lambda = scene.model.system.arrays[0].wavelength;
    ASSERT_EQ(piecesAlong(200.0, std::sqrt(lambda * std::hypot(500.0, 10.0)) / 2.5), 8);
    ASSERT_EQ(piecesAlong(200.0, std::sqrt(lambda * std::hypot(500.0, 900.0, 10.0)) / 2.5), 6);
    char expected[160];
    std::snprintf(expected, sizeof expected,
                  "WARNING! Reflective plate 4 is not facing the system %1.1f %%\n"
                  "of the time.  Part or all of the field is not calculated.\n",
                  100.0 * 16 / (16 + 12 + 16));
    EXPECT_EQ(scene.listing(), expected);
}

// A plate that the track brings up to the element gets its facets of a
// tenth of a wavelength there: one line for the plate, giving the nearest
// approach, whichever point it is at.
TEST_F(PlateTest, MovingPlateNearTheElementWritesOneLine)
{
    const ScattererRecord plate = scene.plate(kFacingPlate);
    scene.model.run.plateCentreX = 500.0;
    ASSERT_TRUE(scene.model.stores.track.prepare(3, "", false, false));
    TrackRecord* track = scene.model.stores.track.records();
    // The plate's bottom edge at x = 0.01 and then at x = 0, through the element at (0, 0, 10).
    track[1].position = {-499.99, 0, 10};
    track[2].position = {-500, 0, 10};
    ASSERT_EQ(moving_plate(scene.context(), scene.model, plate, 4), 0);
    const std::string listing = scene.listing();
    EXPECT_EQ(listing.rfind("WARNING! Reflective plate 4 lies 0.000 ft from element 1 of array 0, less than a tenth "
                            "of a wavelength (0.893 ft): its facets are cut as at that distance.\n",
                            0),
              0u)
        << listing;
    EXPECT_EQ(listing.find("tenth", listing.find("tenth") + 1), std::string::npos) << listing;
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(allFinite(scene.record(i))) << i;
}

// A large plate acts as a mirror: at the specular point the field is that
// of the source's image, times the plate's Fresnel coefficient. Source and
// receiver stand 1000 ft above the ground so that the ground-image paths
// miss the plate. The course CSB at the receiver:
Complex mirrorField(int materialCode)
{
    test::ScatterScene scene;
    scene.setSource({0, -200, 1000});
    scene.setPoints({still(0, 200, 1000)});
    const ScattererRecord plate =
        scene.plate("F 0 0 " + std::to_string(materialCode) + "\n1000 1200 1000 -1200 400 1200 0\n");
    EXPECT_EQ(static_plate(scene.context(), scene.model, plate, 1), 0);
    return scene.courseCsb(0);
}

class MirrorTest : public ::testing::TestWithParam<int> {};

TEST_P(MirrorTest, SpecularFieldIsTheImageSourcesField)
{
    const int materialCode = GetParam();
    const double imageDistance = 2.0 * std::sqrt(1000.0 * 1000.0 + 200.0 * 200.0);
    const double cosI = 1000.0 / (imageDistance / 2.0);
    const double sin2 = 1.0 - cosI * cosI;
    // Horizontal polarisation on a vertical plate, nearly lossless material.
    const double eps = material(materialCode).permittivity / 8.85418781762e-12;
    const double root = std::sqrt(eps - sin2);
    const double gamma = materialCode <= 1 ? 1.0 : std::abs((cosI - root) / (cosI + root));
    EXPECT_NEAR(std::abs(mirrorField(materialCode)) * imageDistance, gamma, 0.05 * gamma);
}

INSTANTIATE_TEST_SUITE_P(Materials, MirrorTest, ::testing::Values(1, 0, 8, 4));

// The mirror made of lossy materials against the same mirror of aluminium,
// which leaves the facets' own phase out: the ratio is the Fresnel
// coefficient of the magnetic field (the horizontal field lies in the
// horizontal plane of incidence), (eps cos - root) / (eps cos + root) with
// root = sqrt(eps - sin^2), which a conductor takes to +1. Waves that travel
// as exp(+jkr) make the relative permittivity eps_r + j sigma / (omega eps0).
class LossyMirrorTest : public ::testing::TestWithParam<int> {};

TEST_P(LossyMirrorTest, WallReflectsWithTheFresnelCoefficientOfItsMaterial)
{
    const int materialCode = GetParam();
    const double cosI = 1000.0 / std::hypot(1000.0, 200.0);
    const double omega = kTwoPi * test::kTestFrequencyMHz * 1e6;
    const Material m = material(materialCode);
    const double eps0 = 8.85418781762e-12;
    const Complex eps(m.permittivity / eps0, m.conductivity / (omega * eps0));
    const Complex root = std::sqrt(eps - (1.0 - cosI * cosI));
    const Complex fresnel = (eps * cosI - root) / (eps * cosI + root);
    const Complex ratio = mirrorField(materialCode) / mirrorField(1);
    EXPECT_NEAR(std::abs(ratio) / std::abs(fresnel), 1.0, 0.05);
    EXPECT_NEAR(std::arg(ratio / fresnel) / kDegree, 0.0, 5.0);
}

// Wood, Plexiglas, soil and trees: sigma / (omega eps) from 0.6 down to 0.03.
INSTANTIATE_TEST_SUITE_P(Materials, LossyMirrorTest, ::testing::Values(7, 6, 10, 8));

// A metal wall along the course, 500 ft to its side, seen from the course
// 3500 ft out: the reflected ray arrives 16 degrees off the direct one. A
// conductor gives back the horizontal field across each ray with +1, so the
// wall's field has the phase of its image source's field. Everything stands
// 1000 ft up, so that the ground paths miss the wall.
TEST(PlatePhaseTest, SideWallAlongTheCourseIsInPhaseWithItsImageSource)
{
    test::ScatterScene scene;
    scene.setSource({0, 0, 1000});
    const std::vector<double> along = {3400.0, 3500.0, 3600.0};
    std::vector<FlightPoint> points;
    for (const double x : along)
        points.push_back(still(x, 0, 1000));
    scene.setPoints(points);
    ASSERT_EQ(static_plate(scene.context(), scene.model, scene.plate("F 0 0 1\n0 500 3500 500 400 1200 0\n"), 1), 0);
    const double k = scene.model.system.arrays[0].wavenumber;
    for (std::size_t i = 0; i < along.size(); ++i) {
        const double toImage = std::hypot(along[i], 1000.0);
        const Complex image = std::polar(1.0 / toImage, k * toImage);
        const Complex field = scene.courseCsb(i);
        EXPECT_NEAR(std::arg(field / image) / kDegree, 0.0, 20.0) << along[i];
    }
}

// A source exactly on the normal through the centre of a one-facet plate:
// s2 is 0 there and the reflection takes its limit, which sources just off
// the normal on either side approach.
TEST(PlateNormalIncidenceTest, SourceOnTheFacetNormalGivesTheLimit)
{
    const auto fieldFor = [](double sourceY, double sourceZ) {
        test::ScatterScene scene;
        scene.setSource({0, sourceY, sourceZ});
        scene.setPoints({still(0, 300, 60), still(100, -150, 5)});
        // 10 ft square, 100 ft away: one facet (Fresnel scale / 2.5 is 12 ft), centred at (100, 0, 5).
        const ScattererRecord plate = scene.plate("F 0 0 8\n100 5 100 -5 0 10 0\n");
        EXPECT_EQ(static_plate(scene.context(), scene.model, plate, 1), 0);
        return std::vector<FieldRecord>{scene.record(0), scene.record(1)};
    };
    const std::vector<FieldRecord> normal = fieldFor(0.0, 5.0);
    for (const auto& [dy, dz] : {std::pair{1e-4, 0.0}, std::pair{0.0, 1e-4}, std::pair{7e-5, -7e-5}}) {
        const std::vector<FieldRecord> plus = fieldFor(dy, 5.0 + dz);
        const std::vector<FieldRecord> minus = fieldFor(-dy, 5.0 - dz);
        for (std::size_t i = 0; i < 2; ++i) {
            ASSERT_TRUE(allFinite(normal[i]));
            for (int d = 0; d < 12; ++d) {
                const double mean = (plus[i][d] + minus[i][d]) / 2.0;
                EXPECT_NEAR(normal[i][d], mean, 1e-6 * std::abs(normal[i][0]) + 1e-15)
                    << "point " << i << " double " << d << " offset " << dy << "," << dz;
            }
        }
    }
}

TEST(PlateNormalIncidenceTest, ReflectionLimitMatchesNearbyGeometry)
{
    // Vertical plate, source on its normal, receiver off to the side.
    const Fresnel fresnel = material_reflection(material(8).permeability, material(8).permittivity,
                                                material(8).conductivity, 6.9e8, 1.0, 0.0);
    ReflectionGeometry g;
    g.cn = 1.0;
    g.eh = 1.0;
    g.cosIncidence = 1.0;
    g.c = 0.6;
    g.ct2 = 0.8;
    g.sh = 0.8;
    g.sz = 0.6;
    const Complex atNormal = plate_reflection(fresnel, g);
    ASSERT_TRUE(std::isfinite(atNormal.real()) && std::isfinite(atNormal.imag()));
    for (const double angle : {1e-5, -1e-5}) {
        ReflectionGeometry off = g;
        off.ct = std::sin(angle);
        off.cn = std::cos(angle);
        off.cosIncidence = off.cn;
        off.s2 = off.ct * off.ct;
        const Fresnel near = material_reflection(material(8).permeability, material(8).permittivity,
                                                 material(8).conductivity, 6.9e8, off.cosIncidence, off.s2);
        EXPECT_NEAR(std::abs(plate_reflection(near, off) - atNormal), 0.0, 1e-4 * std::abs(atNormal));
    }
}

// With far-field code N each element lights the plate on its own: the
// field of a two-element array is the sum of the fields of each element.
TEST(PlateSourcesTest, ElementByElementSumsTheElements)
{
    const auto fieldOf = [](const std::vector<Vec3>& elements) {
        test::ScatterScene scene;
        scene.model.system.settings.farField = 'N';
        scene.setArray(0, elements, scene.model.system.settings.carrierWavelength);
        scene.setPoints({still(0, 300, 30)});
        EXPECT_EQ(static_plate(scene.context(), scene.model, scene.plate(kFacingPlate), 1), 0);
        return scene.courseCsb(0);
    };
    const Complex both = fieldOf({{0, -20, 10}, {0, 20, 10}});
    const Complex sum = fieldOf({{0, -20, 10}}) + fieldOf({{0, 20, 10}});
    EXPECT_NEAR(std::abs(both - sum), 0.0, 1e-9 * std::abs(sum));
}

// How the arrays light a plate: far-field code A follows dmin against the
// largest Rayleigh distance, and a glide slope always goes element by element.
TEST(PlateSourcesTest, SourceModeFollowsSystemAndFarFieldCode)
{
    const auto fieldOf = [](char system, char farField, double rayleigh) {
        test::ScatterScene scene;
        scene.model.system.settings.systemType = system;
        scene.model.system.settings.farField = farField;
        scene.model.system.settings.largestRayleighDistance = rayleigh;
        scene.setArray(0, {{0, -40, 10}, {0, 40, 10}}, scene.model.system.settings.carrierWavelength);
        scene.setPoints({still(0, 300, 30)});
        EXPECT_EQ(static_plate(scene.context(), scene.model, scene.plate(kFacingPlate), 1), 0);
        return scene.courseCsb(0);
    };
    const Complex elements = fieldOf('L', 'N', 0.0);
    const Complex centre = fieldOf('L', 'F', 0.0);
    ASSERT_GT(std::abs(elements - centre), 1e-3 * std::abs(centre));
    EXPECT_EQ(fieldOf('L', 'A', 1e6), elements);
    EXPECT_EQ(fieldOf('L', 'A', 10.0), centre);
    EXPECT_EQ(fieldOf('G', 'F', 0.0), elements);
}

// The floor sizes the facets only: a plate 0.05 ft from an element, with
// the largest Rayleigh distance between that and the tenth of a wavelength
// the facets are cut at, is still lit element by element.
TEST(PlateSourcesTest, SourceModeFollowsTheTrueDistanceNearAnElement)
{
    const auto fieldOf = [](char farField, double rayleigh) {
        test::ScatterScene scene;
        scene.model.system.settings.farField = farField;
        scene.model.system.settings.largestRayleighDistance = rayleigh;
        scene.setArray(0, {{0, -40, 10}, {0, 40, 10}}, scene.model.system.settings.carrierWavelength);
        scene.setPoints({still(-300, -60, 30)});
        const ScattererRecord plate = scene.plate("F 0 0 1\n0.05 -40 0.05 -140 10 20 0\n");
        EXPECT_EQ(static_plate(scene.context(), scene.model, plate, 1), 0);
        return scene.courseCsb(0);
    };
    const Complex elements = fieldOf('N', 0.0);
    ASSERT_GT(std::abs(elements - fieldOf('F', 0.0)), 1e-3 * std::abs(elements));
    EXPECT_EQ(fieldOf('A', 0.5), elements);
}

// The whole deck through the run control, with the stores in memory and in
// their scratch files: fixed and moving plates and a wire.
class ScatterRunTest : public ::testing::Test {
protected:
    std::string run(const std::string& deck)
    {
        test::writeWholeFile(folder.file("run.dat"), deck);
        EXPECT_EQ(control.start("run", folder.path().c_str(), folder.path().c_str()), 0);
        control.join();
        EXPECT_EQ(state.state.load(), kFinished) << test::readWholeFile(folder.file("scratch/run.out"));
        return test::readWholeFile(folder.file("scratch/run.out")) + test::readWholeFile(folder.file("scratch/run.fld"));
    }

    test::ScratchFolder folder{"scatter"};
    RunState state;
    IlsModel model;
    RunControl control{state, model};
};

TEST_F(ScatterRunTest, SkippedPlatesAreNotCounted)
{
    const std::string result = run("SY\nL S A F\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 8 1 0 0.5 0\nD 0\n"
                                   "FP\nB F K F\n0 0 0\n10 5 100 0 500\n140\n"
                                   "SP\nX 2 0\nskipped\nSP\nF 0 0\n500 -100 500 100 0 40 0\nEN\n");
    EXPECT_EQ(result.rfind("WARNING! 100.0 % of reflective plate 1 is not facing\n"
                           "the system.  Part or all of the field is not calculated.\n\nTotal Fields\n",
                           0),
              0u)
        << result;
}

TEST_F(ScatterRunTest, ResonantWireEndsTheRun)
{
    test::writeWholeFile(folder.file("run.dat"),
                         "SY\nL S A F\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 8 1 0 0.5 0\nD 0\n"
                         "FP\nB F K F\n0 0 0\n10 5 100 0 500\n140\nSW\nF 0 0\n300 0 300 0 20 20 0.01\nEN\n");
    ASSERT_EQ(control.start("run", folder.path().c_str(), folder.path().c_str()), 0);
    control.join();
    EXPECT_EQ(state.state.load(), kFailed);
    EXPECT_EQ(test::readWholeFile(folder.file("scratch/run.out")), "ERROR! Resonant wire length.\n");
}

// Both arrays, a fixed plate, a wire and a plate moving along a track, over
// an approach of `points` flight points.
std::string scatterDeck(const std::string& trackFile, int points)
{
    return "SY\nL C A G\n110.1 8\n"
           "CO\n2 F M D\n0 0 0 0\nE1    0 -5 8 1 0 0.5 0\nE2    0 5 8 1 0 0.5 180\nF 0\n"
           "CL\n1 F M D\n-20 0 0 0\nE1    0 0 8 1 0 0.5 90\nD 0\n"
           "FP\nA F K F\n0 0 0\n3000 0 " + std::to_string(-3000.0 / (points - 1)) + " 0 3 2000 50\n140\n"
           "SP\nF 0 0 1\n500 100 500 -100 0 40 0\n"
           "SW\nF 0 0\n300 50 300 -40 20 25 0.02\n"
           "SG 1   " + trackFile + "\n"
           "SP\nM 1 0 6\n200 -80 260 -80 0 12 5\n"
           "EN\n";
}

TEST_F(ScatterRunTest, ScratchFileStoresGiveTheSameResults)
{
    test::writeWholeFile(folder.file("track.trk"), "1\nheader\n2\n0 0 0 0 20\n0 300 0 30 20\n");
    const std::string deck = scatterDeck(folder.file("track.trk"), 31);
    const std::string inMemory = run(deck);
    model.stores.forceScratchFiles = true;
    const std::string onDisk = run(deck);
    EXPECT_EQ(onDisk, inMemory);
    EXPECT_FALSE(std::filesystem::exists(folder.file("scratch/fields1.tmp")));
    EXPECT_FALSE(std::filesystem::exists(folder.file("scratch/fields.tmp")));
    EXPECT_EQ(inMemory.find("nan"), std::string::npos);
    // The scatterers did add something: the scattered course CSB of the first point.
    const std::string fieldFile = test::readWholeFile(folder.file("scratch/run.fld"));
    ASSERT_GT(fieldFile.size(), 60u);
    double csb[2];
    std::memcpy(csb, fieldFile.data() + 44, sizeof csb);
    EXPECT_GT(std::hypot(csb[0], csb[1]), 0.0);
}

// Whatever the number of threads, and with the stores in memory or in their
// files, a run writes the one-thread run's listing and field file byte for
// byte: with few points per thread, and with more points than a block of the
// scratch files or of the table holds.
TEST_F(ScatterRunTest, ThreadCountChangesNoByte)
{
    test::writeWholeFile(folder.file("track.trk"), "1\nheader\n2\n0 0 0 0 20\n0 300 0 30 20\n");
    const struct {
        int points;
        int threads;
        bool files;
    } cases[] = {{121, 2, false}, {121, 3, true}, {121, 8, false}, {121, 8, true}, {17001, 3, true}, {17001, 8, false}};
    int referencePoints = 0;
    std::string reference;
    for (const auto& c : cases) {
        const std::string deck = scatterDeck(folder.file("track.trk"), c.points);
        if (c.points != referencePoints) {
            control.setThreadCount(1);
            model.stores.forceScratchFiles = false;
            reference = run(deck);
            referencePoints = c.points;
        }
        control.setThreadCount(c.threads);
        model.stores.forceScratchFiles = c.files;
        EXPECT_TRUE(run(deck) == reference) << c.points << " points, " << c.threads << " threads, "
                                             << (c.files ? "scratch files" : "memory");
    }
}

TEST_F(ScatterRunTest, ProgressOnlyRisesAcrossTheScatterers)
{
    test::writeWholeFile(folder.file("track.trk"), "1\nheader\n2\n0 0 0 0 20\n0 300 0 30 20\n");
    control.setThreadCount(4);
    std::atomic<bool> ended{false};
    std::vector<std::int32_t> seen;
    std::thread sampler([&] {
        while (!ended.load())
            seen.push_back(state.percent.load());
    });
    run(scatterDeck(folder.file("track.trk"), 17001));
    ended = true;
    sampler.join();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(state.percent.load(), 100);
}

// A stop during a long scatterer command ends the run long before the
// command could have finished: the run is interrupted, its field file is
// empty and no scratch file is left.
struct LongCommand {
    const char* name;
    const char* lines;   // after the flight profile
    int points;
    bool files;
};

void PrintTo(const LongCommand& c, std::ostream* os) { *os << c.name; }

class StopTest : public ScatterRunTest, public ::testing::WithParamInterface<LongCommand> {};

TEST_P(StopTest, EndsTheCommandAtOnce)
{
    using Clock = std::chrono::steady_clock;
    const LongCommand& c = GetParam();
    test::writeWholeFile(folder.file("track.trk"), "0\n2\n0 0 0 0 20\n0 300 0 30 20\n");
    std::string lines = c.lines;
    const std::size_t track = lines.find("TRACK");
    if (track != std::string::npos)
        lines.replace(track, 5, folder.file("track.trk"));
    test::writeWholeFile(folder.file("long.dat"), "SY\nL S F F\n110.1\nCO\n1 F M D\n0 0 0 0\nE1    0 0 8 1 0 0.5 0\nD 0\n"
                                                 "FP\nA F K F\n0 0 0\n" + std::to_string(c.points - 1) +
                                                     " 0 -1 0 3 2000 50\n140\n" + lines + "EN\n");
    model.stores.forceScratchFiles = c.files;
    control.setThreadCount(4);
    std::vector<std::int32_t> seen;
    const auto waitFor = [&](std::int32_t percent) {
        while (state.state.load() == kRunning && state.percent.load() < percent) {
            seen.push_back(state.percent.load());
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return Clock::now();
    };
    ASSERT_EQ(control.start("long", folder.path().c_str(), folder.path().c_str()), 0);
    // 25 % once the profile is made; each further percent is 2 % of the command.
    const Clock::time_point begun = waitFor(25);
    const Clock::time_point stopped = waitFor(26);
    EXPECT_EQ(control.stop(), kRunning);
    control.join();
    const double firstPart = std::chrono::duration<double>(stopped - begun).count();
    const double toStop = std::chrono::duration<double>(Clock::now() - stopped).count();
    std::printf("%s: stopped in %.1f ms; 2 %% of the command took %.1f ms\n", c.name, 1e3 * toStop, 1e3 * firstPart);

    EXPECT_EQ(state.state.load(), kStopped);
    EXPECT_EQ(test::readWholeFile(folder.file("scratch/long.out")), "Calculation interrupted.\n");
    EXPECT_EQ(std::filesystem::file_size(folder.file("scratch/long.fld")), 0u);
    for (const auto& entry : std::filesystem::directory_iterator(folder.file("scratch")))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // The rest of the command is 49 times its first 2 %.
    EXPECT_LT(toStop, 10.0 * firstPart);
}

// A wall beside the runway and a wire along it, near the single element.
INSTANTIATE_TEST_SUITE_P(Scatterers, StopTest,
                         ::testing::Values(LongCommand{"fixed plate", "SP\nF 0 0 1\n100 50 5100 50 0 300 0\n", 5001, false},
                                           LongCommand{"fixed plate, scratch files",
                                                       "SP\nF 0 0 1\n100 50 5100 50 0 300 0\n", 5001, true},
                                           LongCommand{"moving plate", "SG 1   TRACK\nSP\nF 0 0 1\n100 50 5100 50 0 300 0\n",
                                                       5001, false},
                                           LongCommand{"wire", "SW\nF 0 0\n100 50 5100 50 20 20 0.02\n", 20001, true}),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
                             return name;
                         });

} // namespace
} // namespace fenwave
