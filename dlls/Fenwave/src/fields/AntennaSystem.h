#pragma once
// The system settings of SY and the two antenna arrays of CO and CL.
#include "fields/IlsTypes.h"

namespace fenwave {

struct SystemSettings {
    char systemType = 'L';        // 'G' glide slope, 'L' localizer
    int captureFlag = 0;          // 1 with a clearance array on its own frequency
    char farField = 'A';
    char groundPlane = 'F';       // 'G' adds the ground image
    double carrierWavelength = 0.0;
    double captureWeight = 0.0;
    double largestRayleighDistance = 0.0;
};

struct ArrayRecord {
    int elementCount = 0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    Vec3 phaseCentre;
    double wavelength = 0.0;
    double wavenumber = 0.0;
    std::array<Vec3, kMaxElements> elements{};
    std::array<Complex, kMaxElements> csb{};
    std::array<Complex, kMaxElements> sbo{};
};

struct PatternRecord {
    char code = 'D';              // D, G, F, M or I (numeric table)
    int pointCount = 0;
    double orientation = 0.0;
    std::array<double, kMaxPatternPoints> angles{};   // degrees, ascending
    std::array<double, kMaxPatternPoints> values{};
};

struct AntennaSystem {
    SystemSettings settings;
    std::array<ArrayRecord, 2> arrays;    // 0 course, 1 clearance
    std::array<PatternRecord, 2> patterns;
};

} // namespace fenwave
