#pragma once
// Geometry and factors that the plate and wire computations share: the
// nearest element, the path from a source to a scatterer point, the tone
// averaging of a moving receiver and the progress of a long computation.
#include "fields/AntennaSystem.h"
#include "deck/CommandSet.h"
#include "fields/DirectField.h"
#include "scatter/ScattererRecord.h"

#include <mutex>

namespace fenwave {

inline constexpr double kDistanceFloor = 1e-10;   // ft

// The smallest distance from an element of the arrays in use to either end of
// the scatterer or to its mid-point; 1e20 without elements, never below 1e-10.
double min_distance(const AntennaSystem& system, const ScattererRecord& record);

// The Fresnel-zone scale sqrt(lambda0 dmin) of a scatterer, lambda0 the
// wavelength of the course array; facets and segments are fractions of it.
double fresnelScale(const AntennaSystem& system, double dmin);

// int(length / size) + 1, kept inside int range for a scatterer far larger
// than its pieces.
int piecesAlong(double length, double size);

// How fast the path source-scatterer-receiver changes against the direct
// path for a receiver moving at `velocity`, as sinc factors over 1/15 s.
ToneFactors tone_averaging(const Vec3& source, const Vec3& scatterer, const Vec3& receiver, const Vec3& velocity,
                           double wavenumber);

// Adds one scatterer contribution of an array to a field record, as
// `add_fields` does, with the tone factors real: each signal's magnitude is
// taken once and scaled by each factor. The clearance array's CSB and SBO are
// weighted by the capture weight.
void addScatteredFields(int array, double captureWeight, Complex csb, Complex sbo, const ToneFactors& tones,
                        FieldRecord& record);

// A horizontal direction (the scatterer's azimuth) as sine and cosine.
struct Heading {
    double sin = 0.0;
    double cos = 1.0;
};

inline Heading headingOf(double azimuth)
{
    return {std::sin(azimuth), std::cos(azimuth)};
}

// The incidence from a source S on a scatterer point P: d = P - S, the
// floored horizontal distance rho, the distance R, the horizontal direction
// split into its part across the scatterer (cn, positive from its reflecting
// side) and along it (ct), and the horizontal and vertical direction cosines.
struct Incidence {
    Vec3 d;
    double rho = kDistanceFloor;
    double range = 0.0;
    double cn = 0.0;
    double ct = 0.0;
    double eh = 0.0;
    double ez = 0.0;
};

Incidence incidence(const Vec3& source, const Vec3& point, const Heading& heading);

// The horizontal part of the path from a scatterer point to a receiver: rho2
// floored, c across the scatterer (positive on its reflecting side), ct2 along it.
struct Departure {
    double rho2 = kDistanceFloor;
    double c = 0.0;
    double ct2 = 0.0;
};

inline Departure departure(double dx, double dy, const Heading& heading)
{
    Departure out;
    const double rho = std::sqrt(dx * dx + dy * dy);
    out.rho2 = rho > kDistanceFloor ? rho : kDistanceFloor;
    out.c = (dx * heading.sin - dy * heading.cos) / out.rho2;
    out.ct2 = (dx * heading.cos + dy * heading.sin) / out.rho2;
    return out;
}

// Raises the run's percentage by whole steps while a scatterer is computed:
// one step per `chunk` units of work, chunk = work * (scatterer count + 1) /
// 100 rounded up, so the percentage rises to the next command's base and no
// further. Any of the run's threads may count.
class ScatterProgress {
public:
    ScatterProgress(const ScattererProgress& progress, double work);
    void count(long long units);

private:
    ScattererProgress progress_;
    long long chunk_ = 1;
    std::mutex mutex_;
    long long done_ = 0;
    long long chunksShown_ = 0;
};

} // namespace fenwave
