// Scatterers that end at the counterpoise centre, or near it, through to far
// off: nearer than a tenth of a wavelength they are cut as at that tenth; from
// the tenth on they are cut, and scatter, as ever.
#include "scatter/CylinderScatterer.h"
#include "scatter/PlateScatterer.h"
#include "scatter/WireScatterer.h"

#include "physics/GroundModel.h"
#include "run/TorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace torvane {
namespace {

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

INSTANTIATE_TEST_SUITE_P(Distances, NearScatterer, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<NearCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
