// A plate or wire near an antenna element: its pieces are cut no finer than
// at a tenth of the course wavelength, with one line in the listing, and the
// run ends as any other.
#include "run/FenwaveTestSupport.h"
#include "run/RunControl.h"
#include "scatter/CountingModel.h"
#include "scatter/NearElementDeck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace fenwave {
namespace {

// 4 points, 1000 ft apart.
constexpr int kNearPoints = 4;
const std::string kNearStep = "1000";

// lambda0 = 983571056.4304461 / 110.104e6 = 8.93311 ft (the course array
// carries the upper of the two capture frequencies), a tenth 0.89331 ft.
// Pieces are sqrt(lambda0 d) / 2.5 (plate) and / 5 (wire), d never below the
// tenth: 1.12996 and 0.56498 ft there, so 100 x 20 ft make 89 x 18 facets and
// 177 segments; 3.57324 and 1.78662 ft at d = 8.9331, 28 x 6 and 56; 11.9553
// and 5.97766 ft at d = 100, 9 x 2 and 17. The largest Rayleigh distance,
// 2 * 10^2 / lambda0 = 22.4 ft, puts the plate's sources at the three
// elements up to one wavelength and at the two phase centres far out; the
// touching plate's E1 lies in its plane and lights nothing.
struct Placement {
    const char* name;
    const char* y;
    const char* flooredAt;   // the distance the line gives; nullptr: no line
    int columns;
    int rows;
    int sources;
    int segments;
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

const Placement kPlacements[] = {
    {"touching", "-5", "0.000", 89, 18, 2, 177},
    {"1 mm", "-5.00328084", "0.003", 89, 18, 3, 177},
    {"1 cm", "-5.0328084", "0.033", 89, 18, 3, 177},
    {"just within a tenth of a wavelength", "-5.8932", "0.893", 89, 18, 3, 177},
    {"just beyond a tenth of a wavelength", "-5.8934", nullptr, 89, 18, 3, 177},
    {"one wavelength", "-13.9331", nullptr, 28, 6, 3, 56},
    {"far", "-105", nullptr, 9, 2, 2, 17},
};

struct NearRun {
    int state = -1;
    int percent = -1;
    long long evaluations = 0;
    std::string listing;
    std::string fieldFile;
};

// Runs the lab deck with one scatterer through the run control.
class NearElementRunTest : public ::testing::Test {
protected:
    NearRun run(const std::string& scatterer, const std::string& step = kNearStep, int threads = 0)
    {
        test::writeWholeFile(folder.file("near.dat"), test::labDeck(scatterer, step));
        CountingModel model;
        RunControl control(state, model);
        control.setThreadCount(threads);
        EXPECT_EQ(control.start("near", folder.path().c_str(), folder.path().c_str()), 0);
        control.join();
        NearRun result;
        result.state = control.progress(&result.percent);
        result.evaluations = model.evaluations;
        result.listing = test::readWholeFile(folder.file("scratch/near.out"));
        result.fieldFile = test::readWholeFile(folder.file("scratch/near.fld"));
        return result;
    }

    test::ScratchFolder folder{"near"};
    RunState state;
};

class PieceSizingTest : public NearElementRunTest, public ::testing::WithParamInterface<Placement> {};

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The listing opens with the floor's line, naming element E1, when the
// scatterer lies `distance` from it (nullptr: no such line anywhere).
void expectFlooredLine(const std::string& listing, const char* distance, const char* what, const char* pieces)
{
    EXPECT_EQ(countOf(listing, "less than a tenth of a wavelength"), distance != nullptr ? 1u : 0u) << listing;
    if (distance == nullptr)
        return;
    const std::string line = std::string("WARNING! ") + what + " 1 lies " + distance +
                             " ft from element 1 of array 0, less than a tenth of a wavelength (0.893 ft): its " +
                             pieces + " are cut as at that distance.\n";
    EXPECT_EQ(listing.rfind(line, 0), 0u) << listing;
}

bool fieldFileFinite(const std::string& fieldFile)
{
    std::vector<double> values((fieldFile.size() - 4) / sizeof(double));
    std::memcpy(values.data(), fieldFile.data() + 4, values.size() * sizeof(double));
    for (const double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

void expectFinishedCleanly(const NearRun& r)
{
    EXPECT_EQ(r.state, kFinished) << r.listing;
    EXPECT_EQ(r.percent, 100);
    EXPECT_NE(r.listing.find("End of Run."), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("nan"), std::string::npos) << r.listing;
    EXPECT_EQ(r.listing.find("inf"), std::string::npos) << r.listing;
    // The count of the header, then per point its position and two records.
    EXPECT_EQ(r.fieldFile.size(), 20u + kNearPoints * (24u + 2 * 144u));
    EXPECT_TRUE(fieldFileFinite(r.fieldFile));
}

TEST_P(PieceSizingTest, PlateIsCutNoFinerThanAtATenthOfAWavelength)
{
    const Placement& p = GetParam();
    const NearRun r = run(test::plateAlong(p.y));
    expectFinishedCleanly(r);
    EXPECT_EQ(r.evaluations, static_cast<long long>(p.columns) * p.rows * p.sources * kNearPoints);
    expectFlooredLine(r.listing, p.flooredAt, "Reflective plate", "facets");
}

TEST_P(PieceSizingTest, WireIsCutNoFinerThanAtATenthOfAWavelength)
{
    const Placement& p = GetParam();
    const NearRun r = run(test::wireAlong(p.y));
    expectFinishedCleanly(r);
    EXPECT_EQ(r.evaluations, static_cast<long long>(p.segments) * 2 * kNearPoints);
    expectFlooredLine(r.listing, p.flooredAt, "Wire", "segments");
}

INSTANTIATE_TEST_SUITE_P(FromElementE1, PieceSizingTest, ::testing::ValuesIn(kPlacements),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// The scattered course CSB of every point, from the field file.
std::vector<Complex> scatteredCourseCsb(const std::string& fieldFile)
{
    std::vector<Complex> csb;
    for (int i = 0; i < kNearPoints; ++i) {
        double pair[2];
        std::memcpy(pair, fieldFile.data() + 20 + i * (24 + 2 * 144) + 24, sizeof pair);
        csb.emplace_back(pair[0], pair[1]);
    }
    return csb;
}

// On both sides of the tenth the pieces are the same and the scatterer moves
// by 0.0002 ft: the floor makes no step in the field.
TEST_F(NearElementRunTest, FieldGoesSmoothlyAcrossTheTenth)
{
    for (const auto& along : {test::plateAlong, test::wireAlong}) {
        const std::vector<Complex> within = scatteredCourseCsb(run(along("-5.8932")).fieldFile);
        const std::vector<Complex> beyond = scatteredCourseCsb(run(along("-5.8934")).fieldFile);
        double largest = 0.0;
        for (const Complex& c : beyond)
            largest = std::max(largest, std::abs(c));
        ASSERT_GT(largest, 0.0);
        for (int i = 0; i < kNearPoints; ++i)
            EXPECT_NEAR(std::abs(within[i] - beyond[i]), 0.0, 1e-3 * largest) << along("") << " point " << i;
    }
}

// The track takes the touching plate 2 ft away from E1, back to it and away
// again, 0.1 ft per flight point (the 31 points are 0.42321 s apart): at 8 of
// the points before the one where it touches, and at 8 after, it lies within
// a tenth of a wavelength. The one line gives the touch, whatever the threads
// that share the points.
TEST_F(NearElementRunTest, MovingPlateNamesItsNearestApproachOnce)
{
    test::writeWholeFile(folder.file("track.trk"), test::windowsLineEnds("1\nfrom the track editor\n3\n"
                                                                         "0 -2 0 0 0.23628\n0 0 0 0 0.23628\n"
                                                                         "0 -2 0 0 0.23628\n"));
    const std::string plate = "SG 1   " + folder.file("track.trk") + "\n" + test::plateAlong("-5");
    const NearRun one = run(plate, "100", 1);
    EXPECT_EQ(one.state, kFinished) << one.listing;
    EXPECT_EQ(countOf(one.listing, "less than a tenth of a wavelength"), 1u) << one.listing;
    EXPECT_EQ(one.listing.rfind("WARNING! Reflective plate 1 lies 0.000 ft from element 1 of array 0, less than a "
                                "tenth of a wavelength (0.893 ft): its facets are cut as at that distance.\n",
                                0),
              0u)
        << one.listing;
    const NearRun all = run(plate, "100", 8);
    EXPECT_EQ(all.listing, one.listing);
    EXPECT_EQ(all.fieldFile, one.fieldFile);
}

} // namespace
} // namespace fenwave
