/*
 * End-to-end checks of the input report. Each test writes a record file into a scratch folder,
 * runs it through runRecordFile, and compares the report text and the first trace lines. The first
 * test covers every block and field layout with an exact comparison. The second covers a run
 * without scatterers and with segment numbers of two digits.
 */
#include "run/TorvaneTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace torvane {
namespace {

using test::runRecordFile;
using test::ScratchFolder;

TEST(InputReport, EveryFieldOfTheRecordFile)
{
    ScratchFolder folder("report");
    // As the expected text shows, the first line holds the VOR parameters in this order:
    // frequency, VOR type, antenna height, counterpoise radius and height, north and east offsets,
    // ground elevation and ground type. Then come the segment count and one line per segment, in
    // the field order of FlightSegmentRecord.
    const std::string text = "113.0 2 4.0 26.0 12.0 100.0 -50.0 5.0 3\n"
                             "3\n"
                             "1 350.0 5.0 1500.0 10.0 5.0 1500.0 5.0\n"
                             "2 45.0 2.0 1000.0 45.0 10.0 2000.0 1.0\n"
                             "3 90.0 3.0 1200.0 180.0 6.0 1800.0 0.5\n"
                             "2 1\n"
                             "1 1 3\n"
                             "500.0 30.0 5.0 0.0 100.0 40.0 15.0 2.0\n"
                             "4 0 7\n"
                             "300.0 120.0 5.0 1.0 20.0 60.0 0.0 0.0 10.0 350.0\n"
                             "1 0\n"
                             "6 1\n"
                             "50 50 0 0 10 10 0 0\n"
                             "3 1\n"
                             "2 0 11\n"
                             "250.5 275.25 6.0 3.5 80.0 25.0 90.0 0.0\n"
                             "3 1 1\n"
                             "120.0 10.0 5.0 0.0 12.0 30.0 0.0 5.0 0.0 0.0\n"
                             "6 1\n"
                             "800.0 200.0 0.0 30.0 500.0 0.05 45.0 1.0\n"
                             "ENVIRONMENT_KEY_VALUES\n";
    // The orbital segment runs through north, from 350 to 10 degrees; its end range and end
    // altitude are in the input but not in the report. The input holds six scatterer records, but
    // the expected report lists five. The record after "1 0" does not appear, and the trace count
    // of 5 agrees with the list.
    const std::string expected =
        " VOR Model Input Parameters -- Input File: every.dat\n"
        "\n"
        " VOR Parameters\n"
        "     Doppler VOR\n"
        "     Frequency (MHz)       =   113.00      CP Radius (Ft)        =     26.0\n"
        "     Antenna Height (Ft)   =     4.00      CP Height (Ft)        =     12.0\n"
        "     Offset North (Ft)     =    100.0      Offset East (Ft)      =    -50.0\n"
        "     Ground Elevation (Ft) =      5.0      Ground is Desert\n"
        "\n"
        " Flight Path\n"
        " Segment 1:  Orbital\n"
        "     Base Range (NMi)      =     5.00      Radial Start (Deg)    =    350.0\n"
        "     Altitude (Ft MSL)     =   1500.0      Radial End (Deg)      =     10.0\n"
        "     Radial Step (Deg)     =    5.000\n"
        "\n"
        " Segment 2:  Radial\n"
        "     Base Radial (Deg)     =     45.0      Range Start (NMi)     =     2.00\n"
        "     Start Alt (Ft MSL)    =   1000.0      Range End (NMi)       =    10.00\n"
        "     End Alt (Ft MSL)      =   2000.0      Range Step (NMi)      =    1.000\n"
        "\n"
        " Segment 3:  RNAV\n"
        "     Start Radial (Deg)    =     90.0      Range Start (NMi)     =     3.00\n"
        "     End Radial (Deg)      =    180.0      Range End (NMi)       =     6.00\n"
        "     Start Alt (Ft MSL)    =   1200.0      Range Step (NMi)      =    0.500\n"
        "     End Alt (Ft MSL)      =   1800.0\n"
        "\n"
        " Scatterers\n"
        " Scatterer 1:  Rectangle\n"
        "     Range (Ft)            =    500.0      Azimuth (Deg)         =    30.00\n"
        "     Ground Elevation (Ft) =      5.0      Base Height (Ft)      =      0.0\n"
        "     Length (Ft)           =    100.0      Height (Ft)           =     40.0\n"
        "     Rotation (Deg)        =    15.00      Tilt (Deg)            =     2.00\n"
        "     Material is Concrete                  Ground Plane Present\n"
        "\n"
        " Scatterer 2:  Negative Cylinder\n"
        "     Range (Ft)            =    300.0      Azimuth (Deg)         =   120.00\n"
        "     Ground Elevation (Ft) =      5.0      Base Height (Ft)      =      1.0\n"
        "     Diameter (Ft)         =     20.0      Height (Ft)           =     60.0\n"
        "     Start Sector (Deg)    =     10.0      End Sector (Deg)      =    350.0\n"
        "     Rotation (Deg)        =     0.00      Tilt (Deg)            =     0.00\n"
        "     Material is Plexiglas                 Ground Plane Not Considered\n"
        "\n"
        " Scatterer 3:  Negative Rectangle\n"
        "     Range (Ft)            =    250.5      Azimuth (Deg)         =   275.25\n"
        "     Ground Elevation (Ft) =      6.0      Base Height (Ft)      =      3.5\n"
        "     Length (Ft)           =     80.0      Height (Ft)           =     25.0\n"
        "     Rotation (Deg)        =    90.00      Tilt (Deg)            =     0.00\n"
        "     Material is Soil                      Ground Plane Not Considered\n"
        "\n"
        " Scatterer 4:  Cylinder\n"
        "     Range (Ft)            =    120.0      Azimuth (Deg)         =    10.00\n"
        "     Ground Elevation (Ft) =      5.0      Base Height (Ft)      =      0.0\n"
        "     Diameter (Ft)         =     12.0      Height (Ft)           =     30.0\n"
        "     Start Sector (Deg)    =      0.0      End Sector (Deg)      =      0.0\n"
        "     Rotation (Deg)        =     0.00      Tilt (Deg)            =     5.00\n"
        "     Material is Steel                     Ground Plane Present\n"
        "\n"
        " Scatterer 5:  Wire\n"
        "     Range (Ft)            =    800.0      Azimuth (Deg)         =   200.00\n"
        "     Ground Elevation (Ft) =      0.0      Wire Height (Ft)      =    30.00\n"
        "     Length (Ft)           =   500.00      Diameter (Ft)         =    0.050\n"
        "     Rotation (Deg)        =    45.00      Tilt (Deg)            =     1.00\n"
        "     Ground Plane Present\n"
        "\n";
    // The report is written before the simulation, which the stop request cuts short.
    const test::RunOutcome run = runRecordFile(folder, "every", text, /*stopRequested=*/true);
    // The match is exact, so any change to a label, width or decimal count in the report writers
    // breaks this test.
    EXPECT_EQ(run.report, expected);
    // Both count lines show 5, the number of listed scatterers; later trace lines from the run are
    // not compared.
    const std::string traced = "Before flightpath 5*\nBefore scats 5*\nclosing txt\ntxt closed, returning\n";
    EXPECT_EQ(test::head(run.trace, traced), traced);
}

TEST(InputReport, WithoutScatterersAndWithTwoDigitSegmentNumbers)
{
    ScratchFolder folder("report_plain");
    // Ground type 0 and twelve segments, each radial from 1 to 2 NMi.
    std::string text = "110.5 1 4.0 26.0 12.0 0.0 0.0 0.0 0\n12\n";
    for (int i = 0; i < 12; ++i)
        text += "2 0 1 1000 0 2 1000 -1\n";  // wrong-sign steps: no points to simulate
    const test::RunOutcome run = runRecordFile(folder, "plain", text);
    // The run still returns 0 with no points to simulate.
    EXPECT_EQ(run.code, 0);
    // Ground type 0 is listed as Not Considered.
    EXPECT_NE(run.report.find("     Ground Elevation (Ft) =      0.0      Ground is Not Considered\n"),
              std::string::npos);
    // %1d widens to two digits for the twelfth segment.
    EXPECT_NE(run.report.find("\n Segment 12:  Radial\n"), std::string::npos);
    // With no scatterers, neither the heading nor any entry is written.
    EXPECT_EQ(run.report.find("Scatterer"), std::string::npos);
    // The report ends with the blank line that closes the last segment.
    EXPECT_EQ(run.report.substr(run.report.size() - 2), "\n\n");
    // The count is 0 here, matching the empty scatterer list.
    const std::string traced = "Before flightpath 0*\nBefore scats 0*\nclosing txt\ntxt closed, returning\n";
    EXPECT_EQ(test::head(run.trace, traced), traced);
}

}  // namespace
}  // namespace torvane
