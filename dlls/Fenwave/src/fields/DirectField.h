#pragma once
// Direct fields of the antenna arrays at a point, the element patterns and
// the field record into which every contribution is summed.
#include "fields/AntennaSystem.h"

namespace fenwave {

struct SignalPair {
    Complex csb;
    Complex sbo;
};

// Direct part [0] and ground-image part [1].
struct ArrayField {
    SignalPair direct;
    SignalPair image;
};

double sinc(double x);

double pattern_gain(const PatternRecord& pattern, double azimuth, double elevation);

ArrayField array_field(const AntennaSystem& system, int array, char groundCode, const Vec3& point);
ArrayField element_field(const AntennaSystem& system, int array, int element, char groundCode, const Vec3& point);

struct ToneFactors {
    double a90 = 0.0;
    double a150 = 0.0;
    double a60 = 0.0;
    Complex a0{1.0, 0.0};
};

// Adds one contribution of an array; for the clearance array the caller's
// CSB and SBO are weighted by the capture weight in place.
void add_fields(int array, double captureWeight, Complex& csb, Complex& sbo, const ToneFactors& tones,
                FieldRecord& record);

inline Complex recordComplex(const FieldRecord& record, int slot)
{
    return {record[2 * slot], record[2 * slot + 1]};
}

} // namespace fenwave
