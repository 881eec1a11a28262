// Scatterers that end at the counterpoise centre, or near it, through to far
// off: nearer than a tenth of a wavelength they are cut as at that tenth, and
// the run says so once; from the tenth on they are cut, and scatter, as ever.
#include "scatter/CylinderScatterer.h"
#include "scatter/PlateScatterer.h"
#include "scatter/WireScatterer.h"

#include "physics/GroundModel.h"
#include "run/ResultCodes.h"
#include "run/TorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace torvane {
namespace {

using test::runRecordFile;
using test::ScratchFolder;

// 113 MHz: lambda = 299792458 / 113e6 = 2.65303 m, a tenth 0.265303 m or
// 0.870417 ft.
constexpr double kTenthFeet = 299792458.0 / 113e6 / 10.0 / 0.3048;
constexpr double kWavelengthFeet = 10.0 * kTenthFeet;

// The scatterers all stand at the counterpoise's height, 12 ft, east of its
// centre: a concrete sign 20 ft long and 10 ft high and a wire 50 ft long,
// both running north to south and ending `distance` feet from the centre,
// and a steel mast 4 ft across and 10 ft tall whose wall is that far.
enum class Kind { Plate, Wire, Cylinder };

struct NearCase {
    const char* name;
    Kind kind;
    double distance;  // feet; below 0 the mast stands round the centre
    int pieces[2];    // along and up the plate, wire segments, mast facets and slices
    std::optional<Complex> field;  // the scattered field before the floor, at and above it
};

// Pieces worked out by hand. At the floor, sqrt(0.265303 * 2.65303) =
// 0.838962 m: a plate patch of 0.838962 / 2.5 = 0.335585 m gives
// trunc(6.096 / 0.335585) + 1 = 19 along and trunc(3.048 / 0.335585) + 1 = 10
// up; a wire segment of 0.838962 / 5 = 0.167792 m gives trunc(15.24 /
// 0.167792) + 1 = 91; a mast patch of 0.838962 / 4 = 0.209740 m gives
// trunc(2 pi 0.6096 / 0.209740) + 1 = 19, odd, facets and trunc(3.048 /
// 0.209740) + 1 = 15 slices. At one wavelength the root is 2.65303 m: 6 by 3
// patches, 29 segments, 7 facets (trunc 5.77 + 1 = 6, made odd) and 5 slices.
// At 300 ft, sqrt(91.44 * 2.65303) = 15.5754 m: 1 by 1, 5 segments, the full
// circle's 3 facets and 1 slice. The fields at and above the tenth are those
// the library gave before the floor came in.
const NearCase kCases[] = {
    {"PlateOnTheCentre", Kind::Plate, 0.0, {19, 10}, {}},
    {"PlateOneMillimetreOff", Kind::Plate, 0.001 / 0.3048, {19, 10}, {}},
    {"PlateOneCentimetreOff", Kind::Plate, 0.01 / 0.3048, {19, 10}, {}},
    {"PlateJustWithinATenth", Kind::Plate, kTenthFeet * (1.0 - 1e-6), {19, 10}, {}},
    {"PlateJustBeyondATenth", Kind::Plate, kTenthFeet * (1.0 + 1e-6), {19, 10},
     Complex(0x1.181804e08d1ddp-9, 0x1.09f669162f916p-12)},
    {"PlateOneWavelengthOff", Kind::Plate, kWavelengthFeet, {6, 3},
     Complex(-0x1.af9c0aad8a846p-14, -0x1.34fb6583f472fp-14)},
    {"PlateFarOff", Kind::Plate, 300.0, {1, 1}, Complex(0x1.720475747f4dbp-20, 0x1.c2e641d67432ap-18)},
    {"WireOnTheCentre", Kind::Wire, 0.0, {91, 0}, {}},
    {"WireOneMillimetreOff", Kind::Wire, 0.001 / 0.3048, {91, 0}, {}},
    {"WireOneCentimetreOff", Kind::Wire, 0.01 / 0.3048, {91, 0}, {}},
    {"WireJustWithinATenth", Kind::Wire, kTenthFeet * (1.0 - 1e-6), {91, 0}, {}},
    {"WireJustBeyondATenth", Kind::Wire, kTenthFeet * (1.0 + 1e-6), {91, 0},
     Complex(0x1.2f9050a186e9p-18, -0x1.982cbb7260822p-16)},
    {"WireOneWavelengthOff", Kind::Wire, kWavelengthFeet, {29, 0},
     Complex(-0x1.18c538915fff6p-13, -0x1.f50265b1f11cbp-13)},
    {"WireFarOff", Kind::Wire, 300.0, {5, 0}, Complex(-0x1.95ca266df979p-25, -0x1.1f15049d20bb8p-19)},
    {"MastRoundTheCentre", Kind::Cylinder, -2.0, {19, 15}, {}},  // its axis through the centre
    {"MastOnTheCentre", Kind::Cylinder, 0.0, {19, 15}, {}},
    {"MastOneMillimetreOff", Kind::Cylinder, 0.001 / 0.3048, {19, 15}, {}},
    {"MastOneCentimetreOff", Kind::Cylinder, 0.01 / 0.3048, {19, 15}, {}},
    {"MastJustWithinATenth", Kind::Cylinder, kTenthFeet * (1.0 - 1e-6), {19, 15}, {}},
    {"MastJustBeyondATenth", Kind::Cylinder, kTenthFeet * (1.0 + 1e-6), {19, 15},
     Complex(0x1.2f7ce5daf6cc3p-15, 0x1.035b7bed263d6p-17)},
    {"MastOneWavelengthOff", Kind::Cylinder, kWavelengthFeet, {7, 5},
     Complex(0x1.c7e58f9414e45p-15, -0x1.cdf2d9191a5d6p-18)},
    {"MastFarOff", Kind::Cylinder, 300.0, {3, 1}, Complex(0x1.9c2c568e032d6p-20, -0x1.b2b012fae7184p-20)},
};

void PrintTo(const NearCase& c, std::ostream* os) { *os << c.name; }

class NearScatterer : public ::testing::TestWithParam<NearCase> {};

// A conventional VOR at the origin, counterpoise 12 ft up; the first
// observation point of the record file, 2 NMi west at 1000 ft.
const AntennaSystem kVor(1, 113.0, {0.0, 0.0, 12.0}, 26.0, 4.0, 0.0);
const Vec3 kWest{-2.0 * 1852.0, 0.0, 1000.0 * 0.3048};

TEST_P(NearScatterer, IsCutAsAtATenthOfAWavelengthAtTheMost)
{
    const NearCase& c = GetParam();
    const GroundModel ground(2);
    const double lambda = kVor.wavelength();
    Complex field;
    switch (c.kind) {
    case Kind::Plate: {
        const PlateScatterer plate({c.distance, 10.0, 12.0}, 20.0, 10.0, 0.0, 0.0, 2, false, true, 0.0);
        const PlateScatterer::Mesh mesh = plate.mesh(kVor.position(), lambda);
        EXPECT_EQ(mesh.alongEdge, c.pieces[0]);
        EXPECT_EQ(mesh.up, c.pieces[1]);
        field = plate.scatteredField(kWest, kVor, ground);
        break;
    }
    case Kind::Wire: {
        const WireScatterer wire({c.distance, 25.0, 12.0}, 50.0, 0.05, 0.0, 90.0, false, 0.0);
        EXPECT_EQ(wire.segmentCount(kVor.position(), lambda), c.pieces[0]);
        field = wire.scatteredField(kWest, kVor, ground);
        break;
    }
    case Kind::Cylinder: {
        const CylinderScatterer mast({2.0 + c.distance, 0.0, 12.0}, 4.0, 10.0, 0.0, 0.0, 0.0, 0.0, 0, false, false,
                                     0.0);
        const CylinderScatterer::Mesh mesh = mast.mesh(kVor.position(), lambda);
        EXPECT_EQ(mesh.facets, c.pieces[0]);
        EXPECT_EQ(mesh.slices, c.pieces[1]);
        field = mast.scatteredField(kWest, kVor, ground);
        break;
    }
    }
    EXPECT_TRUE(test::isFinite(field)) << field;
    if (c.field) {
        EXPECT_EQ(field.real(), c.field->real());
        EXPECT_EQ(field.imag(), c.field->imag());
    }
}

// The two record lines of the case's scatterer: range and azimuth of its
// reference point (the midpoint of the plate's bottom edge, the wire's
// centre, the mast's base centre) and its shape.
std::string scattererLines(const NearCase& c)
{
    char line[256];
    switch (c.kind) {
    case Kind::Plate:
        std::snprintf(line, sizeof line,
                      "1 1 3   sign board, concrete\r\n"
                      "%.17g %.17g 0 12 20 10 0 0   its south end by the counterpoise\r\n",
                      std::hypot(c.distance, 10.0), std::atan2(c.distance, 10.0) * kDegreesPerRadian);
        break;
    case Kind::Wire:
        std::snprintf(line, sizeof line,
                      "6 0   guy wire\r\n"
                      "%.17g %.17g 0 12 50 0.05 0 90   its south end by the counterpoise\r\n",
                      std::hypot(c.distance, 25.0), std::atan2(c.distance, 25.0) * kDegreesPerRadian);
        break;
    case Kind::Cylinder:
        std::snprintf(line, sizeof line, "3 0 1   mast, steel\r\n%.17g 90 0 12 4 10 0 0 0 0   full circle\r\n",
                      2.0 + c.distance);
        break;
    }
    return line;
}

// A record file as a user keeps one: Windows line ends, a note after the
// fields, a group left out; the near scatterer is the second of the run.
std::string nearRecordFile(const NearCase& c)
{
    return "113.0 1 4.0 26.0 12.0 0.0 0.0 0.0 2   VOR: freq type ant-ht cp-rad cp-ht N E elev ground\r\n"
           "1   flight segment\r\n"
           "2 270 2 1000 270 3 1000 1   radial 270 outbound, 2 to 3 NMi at 1000 ft\r\n"
           "1 1   hangars\r\n"
           "1 1 3   hangar door, concrete\r\n"
           "800 120 0 0 100 40 30 0\r\n"
           "1 0   fuel farm, left out for now\r\n"
           "3 0 1\r\n"
           "900 200 0 0 30 20 0 0 0 0\r\n"
           "1 1   by the beacon\r\n" +
           scattererLines(c) +
           "ENVIRONMENT_KEY_VALUES\r\n"
           "TERRAIN=flat\r\n";
}

std::vector<std::string> warningLines(const std::string& listing)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; (at = listing.find("WARNING!", at)) != std::string::npos; ++at)
        lines.push_back(listing.substr(at, listing.find('\n', at) + 1 - at));
    return lines;
}

// The warning line of a scatterer `feet` from the centre, as the listing has it.
std::string warningLine(Kind kind, double feet)
{
    const char* names[][2] = {{"Rectangle", "patches"}, {"Wire", "segments"}, {"Cylinder", "facets"}};
    const char* const* name = names[static_cast<int>(kind)];
    char line[256];
    if (feet < 0.0)
        std::snprintf(line, sizeof line, "WARNING! Scatterer 2 (%s) stands round the counterpoise centre, less than a "
                      "tenth of a wavelength (0.870 ft): its %s are cut as at that distance.\n", name[0], name[1]);
    else
        std::snprintf(line, sizeof line, "WARNING! Scatterer 2 (%s) lies %.3f ft from the counterpoise centre, less "
                      "than a tenth of a wavelength (0.870 ft): its %s are cut as at that distance.\n", name[0],
                      feet, name[1]);
    return line;
}

// Every run finishes; one line, before the block of the first segment, tells
// of a scatterer nearer than the tenth, however many points and sources
// evaluate it, with its distance as the record file puts it.
TEST_P(NearScatterer, RunEndsAndSaysOnceWhenTheFloorCutsIt)
{
    const NearCase& c = GetParam();
    ScratchFolder folder("near");
    const test::RunOutcome run = runRecordFile(folder, "near", nearRecordFile(c));
    ASSERT_EQ(run.code, kResultDone) << run.listing;
    EXPECT_EQ(run.listing.find("NAN"), std::string::npos) << run.listing;
    EXPECT_EQ(run.listing.find("INF"), std::string::npos) << run.listing;
    const std::vector<std::string> warnings = warningLines(run.listing);
    if (c.distance >= kTenthFeet) {
        EXPECT_TRUE(warnings.empty()) << run.listing;
        return;
    }
    ASSERT_EQ(warnings.size(), 1u) << run.listing;
    EXPECT_EQ(warnings[0], warningLine(c.kind, c.distance));
    EXPECT_LT(run.listing.find(warnings[0]), run.listing.find("\"   Segment\""));
}

INSTANTIATE_TEST_SUITE_P(Distances, NearScatterer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NearCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
