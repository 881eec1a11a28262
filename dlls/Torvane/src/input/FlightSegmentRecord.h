#pragma once

namespace torvane {

// Segment types of the record file.
inline constexpr int kSegmentOrbital = 1;
inline constexpr int kSegmentRadial = 2;
inline constexpr int kSegmentRnav = 3;

// One flight segment as the record file gives it: degrees, NMi, feet MSL;
// the step is degrees for an orbital segment and NMi for the others.
struct FlightSegmentRecord {
    int segmentType = 0;
    double startRadial = 0.0;
    double startDme = 0.0;
    double startAltitude = 0.0;
    double endRadial = 0.0;
    double endDme = 0.0;
    double endAltitude = 0.0;
    double step = 0.0;
};

}  // namespace torvane
