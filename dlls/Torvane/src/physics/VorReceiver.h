#pragma once

#include "physics/Numerics.h"

#include <span>

namespace torvane {

struct GoertzelBin {
    double amplitude = 0.0;
    double phase = 0.0;  // radians
};

struct QuadrantPhases {
    double a = 0.0;  // radians
    double b = 0.0;
};

// Turns the per-source total fields at one observation point into the bearing
// error (degrees) and the carrier field.
class VorReceiver {
public:
    VorReceiver() = default;
    // Radials outside 0..360 (orbits past north) are reduced into that range.
    VorReceiver(int vorType, double referenceRadial);

    int vorType() const { return vorType_; }
    int sampleCount() const { return sampleCount_; }
    double referenceRadial() const { return referenceRadial_; }

    // The mountain-top VOR has no bearing computation and reports 0.
    double bearingError(std::span<const Complex> fields) const;
    double carrierField(std::span<const Complex> fields) const;

    static double conventionalBearingError(double referenceRadial, std::span<const Complex> fields);
    static QuadrantPhases quadrantPhases(double referenceRadial);
    static GoertzelBin goertzel(std::span<const double> values, int n, int k);
    static double foldBearingError(double error);

private:
    double dopplerBearingError(std::span<const Complex> fields) const;
    std::span<const Complex> samples(std::span<const Complex> fields) const;

    int vorType_ = 1;
    int sampleCount_ = 4;
    double referenceRadial_ = 0.0;
};

// Compass radial (degrees clockwise from north, 0..360) of an offset east and
// north of the VOR.
double compassRadial(double east, double north);

}  // namespace torvane
