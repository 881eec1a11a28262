/*
 * Checks that the factory places each scatterer kind where its record puts it, and that whole runs
 * from record files stay finite for degenerate shapes and do not change with a wire's ground-plane
 * flag. Each run yields a result code and a listing, whose result rows are read back by their
 * semicolon-separated columns.
 */
#include "scatter/CylinderScatterer.h"
#include "scatter/PlateScatterer.h"
#include "run/ResultCodes.h"
#include "run/TorvaneTestSupport.h"
#include "input/VorModelInput.h"
#include "scatter/WireScatterer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace torvane {
namespace {

using test::after;
using test::runRecordFile;
using test::ScratchFolder;

// The column heading the result rows follow; the run tests compare and parse the text after it.
const std::string kRowHeader = "\"  Distance\"; \" Brg Error\"; \" Dir Field\"; \" Sct Field\"; \" Tot Field\"\n";

// Only type, range and azimuth vary; base height 5 ft plus ground elevation 2 ft puts every
// scatterer 7 ft up.
ScattererInput record(int iType, double range, double azimuth)
{
    ScattererInput in;
    in.iType = iType;
    in.range = range;
    in.azimuth = azimuth;
    in.baseHeight = 5.0;
    in.groundElevation = 2.0;
    in.lengthOrDiameter = 10.0;
    in.heightOrDiameter = 20.0;
    in.materialIndex = 1;
    return in;
}

TEST(ScattererFactory, EachKindStandsWhereItsRecordPutsIt)
{
    VorModelInput model;
    ASSERT_EQ(model.setScattererCount(3), kResultDone);
    ASSERT_EQ(model.setScatterer(0, record(2, 100.0, 90.0)), kResultDone);
    ASSERT_EQ(model.setScatterer(1, record(4, 200.0, 0.0)), kResultDone);
    ASSERT_EQ(model.setScatterer(2, record(6, 300.0, 180.0)), kResultDone);

    // The test expects type 2 to give a plate and type 4 a cylinder, both with sign -1, and type 6
    // a wire.
    const auto plate = model.makeScatterer(0);
    const auto* asPlate = dynamic_cast<const PlateScatterer*>(plate.get());
    ASSERT_NE(asPlate, nullptr);
    EXPECT_EQ(asPlate->sign(), -1.0);
    // Azimuth 90 puts the plate due east: 100 ft along x at 0.3048 m per foot, y zero up to
    // rounding.
    EXPECT_NEAR(asPlate->position().x, 100.0 * 0.3048, 1e-12);
    EXPECT_NEAR(asPlate->position().y, 0.0, 1e-12);
    EXPECT_EQ(asPlate->position().z, (5.0 + 2.0) * 0.3048);

    const auto cylinder = model.makeScatterer(1);
    const auto* asCylinder = dynamic_cast<const CylinderScatterer*>(cylinder.get());
    ASSERT_NE(asCylinder, nullptr);
    EXPECT_EQ(asCylinder->sign(), -1.0);
    EXPECT_NEAR(asCylinder->position().x, 0.0, 1e-12);
    EXPECT_NEAR(asCylinder->position().y, 200.0 * 0.3048, 1e-12);

    const auto wire = model.makeScatterer(2);
    const auto* asWire = dynamic_cast<const WireScatterer*>(wire.get());
    ASSERT_NE(asWire, nullptr);
    // Azimuth 180 gives an angle of -90 degrees, so the wire lies 300 ft along -y.
    EXPECT_NEAR(asWire->position().y, -300.0 * 0.3048, 1e-12);
    // Index 3 is one past the three records, so nothing is made.
    EXPECT_EQ(model.makeScatterer(3), nullptr);
}

// Counterpoise on the ground, sources 10 ft up; a radial flight outbound to the west.
std::string recordFile(const std::string& scatterers)
{
    // The caller's scatterer lines go between the flight lines and the environment section that
    // closes the file.
    return "113.0 1 10.0 26.0 0.0 0.0 0.0 0.0 2\n1\n2 270 1 500 270 5 500 1\n" + scatterers +
           "ENVIRONMENT_KEY_VALUES\n";
}

// The scattered-field column of the result rows.
std::vector<double> scatteredColumn(const std::string& rows)
{
    std::vector<double> values;
    std::istringstream lines(rows);
    std::string line;
    while (std::getline(lines, line)) {
        // Lines that do not parse as five numbers, the heading among them, are skipped; the fourth
        // column is the scattered field.
        double columns[5] = {};
        if (std::sscanf(line.c_str(), "%lf; %lf; %lf; %lf; %lf", &columns[0], &columns[1], &columns[2], &columns[3],
                        &columns[4]) == 5)
            values.push_back(columns[3]);
    }
    return values;
}

TEST(ScattererRun, DegenerateScatterersLeaveEveryRowFinite)
{
    ScratchFolder folder("scat_degenerate");
    const test::RunOutcome run = runRecordFile(folder, "degenerate",
                                               recordFile("5 1\n"
                                                          "1 1 2\n100 90 0 5 10 10 0 0\n"  // plate lit head-on
                                                          "3 1 1\n0 0 0 0 20 30 0 0 0 0\n"  // cylinder round the VOR
                                                          "1 0 2\n0 0 0 0 10 10 0 0\n"  // plate edge on the VOR
                                                          "6 1\n0 0 0 0 50 0.1 0 90\n"  // wire centred on the VOR
                                                          "4 1 3\n400 45 0 0 30 40 0 0 200 20\n"));
    ASSERT_EQ(run.code, kResultDone) << run.listing;
    const std::string rows = after(run.listing, kRowHeader);
    EXPECT_EQ(rows.find("NAN"), std::string::npos) << rows;
    EXPECT_EQ(rows.find("INF"), std::string::npos) << rows;
    const std::vector<double> scattered = scatteredColumn(rows);
    // Five rows are expected for the flight this record file describes.
    ASSERT_EQ(scattered.size(), 5u) << rows;
    // At least one row must be positive, so the degenerate shapes have not zeroed the whole
    // scattered field.
    EXPECT_GT(*std::max_element(scattered.begin(), scattered.end()), 0.0) << rows;
}

TEST(ScattererRun, WireGroundPlaneFlagGivesIdenticalRows)
{
    ScratchFolder folder("scat_wire_flag");
    const std::string wire = "200 30 0 20 150 0.2 60 90\n";
    const test::RunOutcome without = runRecordFile(folder, "without", recordFile("1 1\n6 0\n" + wire));
    const test::RunOutcome with = runRecordFile(folder, "with", recordFile("1 1\n6 1\n" + wire));
    ASSERT_EQ(without.code, kResultDone);
    ASSERT_EQ(with.code, kResultDone);
    const std::string rows = after(without.listing, kRowHeader);
    // The rows must match character for character, not just to rounding.
    EXPECT_EQ(after(with.listing, kRowHeader), rows);
    const std::vector<double> scattered = scatteredColumn(rows);
    ASSERT_EQ(scattered.size(), 5u) << rows;
    // Every row must carry a positive scattered field, so rows of zeros alone cannot make the
    // comparison pass.
    EXPECT_GT(*std::min_element(scattered.begin(), scattered.end()), 0.0) << rows;
}

}  // namespace
}  // namespace torvane
