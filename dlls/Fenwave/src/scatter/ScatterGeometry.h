#pragma once
// Geometry and factors that the plate and wire computations share: the
// nearest element, the path from a source to a scatterer point, the tone
// averaging of a moving receiver and the progress of a long computation.
#include "fields/AntennaSystem.h"
#include "deck/CommandSet.h"
#include "fields/DirectField.h"
#include "run/Listing.h"
#include "scatter/LaneMath.h"
#include "scatter/ScattererRecord.h"

#include <cmath>
#include <mutex>

namespace fenwave {

inline constexpr double kDistanceFloor = 1e-10;   // ft

// The element of the arrays in use nearest to either end of a scatterer or to
// its mid-point, and that distance: 1e20 and no element (array -1) without
// elements, never below 1e-10.
struct NearestElement {
    double distance = 1e20;   // ft
    int array = -1;
    int element = -1;         // 0 for the first element
};

NearestElement nearest_element(const AntennaSystem& system, const ScattererRecord& record);

// The distance of nearest_element alone.
double min_distance(const AntennaSystem& system, const ScattererRecord& record);

// The Fresnel-zone scale sqrt(lambda0 d) at distance d, lambda0 the
// wavelength of the course array; facets and segments are fractions of it.
double fresnelScale(const AntennaSystem& system, double distance);

// The distance that sizes a scatterer's pieces: its dmin, but never less than
// a tenth of lambda0. Nearer than that a scatterer is in an element's reactive
// near field, where the facet model does not hold and finer pieces buy nothing;
// without the floor the pieces shrink with dmin and one scatterer that touches
// an element never ends.
struct PieceSizing {
    NearestElement nearest;
    double floor = 0.0;      // lambda0 / 10

    // An infinite wavelength (a frequency too small for a double) makes one
    // piece of everything without the floor: it changes nothing there.
    bool floored() const { return nearest.distance < floor && std::isfinite(floor); }
    // max(dmin, floor), where the floor counts.
    double distance() const { return floored() ? floor : nearest.distance; }
};

PieceSizing pieceSizing(const AntennaSystem& system, const ScattererRecord& record);

// The one listing line of a scatterer whose pieces the floor sized: `what` is
// "Reflective plate" or "Wire", `pieces` "facets" or "segments".
void reportFlooredPieces(Listing& listing, const char* what, int index, const PieceSizing& sizing,
                         const char* pieces);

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

// The same two steps for one receiver (T double) or for lanes of receivers
// (T Lanes): tone_averaging is toneFactorsOf the toneArgument x, sin x and
// cos x, and addScatteredFields adds the scatteredTerms.

// The rate along `to - from` at `velocity`; 0 where the points coincide.
template <class T>
[[gnu::always_inline]] inline T rateOf(T vx, T vy, T vz, T dx, T dy, T dz)
{
    const T length = sqrtOf(dx * dx + dy * dy + dz * dz);
    return select(length == 0.0, T{}, (vx * dx + vy * dy + vz * dz) / length);
}

// Half the change of (p2 - p1) over 1/15 s, the argument of the tone factors.
template <class T>
[[gnu::always_inline]] inline T toneArgument(const Vec3& source, const Vec3& scatterer, T px, T py, T pz, T vx, T vy,
                                             T vz, double wavenumber)
{
    const T p1 = wavenumber * rateOf(vx, vy, vz, px - source.x, py - source.y, pz - source.z);
    const T p2 = wavenumber * rateOf(vx, vy, vz, px - scatterer.x, py - scatterer.y, pz - scatterer.z);
    return (p2 - p1) * 0.06666666666666667 * 0.5;
}

template <class T>
struct TonesOf {
    T a0;
    T a90;
    T a150;
    T a60;
};

namespace tone {

// sinc(x + offset) from sin x and cos x: one sine and cosine serve all four
// tones. The offsets are 4, 6 and 10 pi with pi as the model writes it.
struct Shift {
    double offset;
    double sinOffset;
    double cosOffset;

    explicit Shift(double o) : offset(o), sinOffset(std::sin(o)), cosOffset(std::cos(o)) {}

    template <class T>
    [[gnu::always_inline]] T sinc(T x, T sinX, T cosX) const
    {
        const T y = x + offset;
        return select(absOf(y) < 0.0001, 1.0 - y * y / 6.0, (sinX * cosOffset + cosX * sinOffset) / y);
    }
};

inline const Shift k60(12.56637061436);
inline const Shift k90(18.849555921540002);
inline const Shift k150(31.4159265359);

} // namespace tone

template <class T>
[[gnu::always_inline]] inline TonesOf<T> toneFactorsOf(T x, T sinX, T cosX)
{
    return {sincOf(x, sinX), tone::k90.sinc(x, sinX, cosX), tone::k150.sinc(x, sinX, cosX),
            tone::k60.sinc(x, sinX, cosX)};
}

// What one contribution adds to the slots of a field record.
template <class T>
struct ScatteredTerms {
    ComplexOf<T> csb;
    ComplexOf<T> difference;   // CSB - SBO, times a0
    ComplexOf<T> sum;          // CSB + SBO, times a0
    T differenceAt60;
    T sumAt60;
    T carrierAt90;
    T carrierAt150;
};

template <class T>
[[gnu::always_inline]] inline ScatteredTerms<T> scatteredTerms(int array, double captureWeight, ComplexOf<T> csb,
                                                              ComplexOf<T> sbo, const TonesOf<T>& tones)
{
    if (array == 1) {
        csb = {csb.re * captureWeight, csb.im * captureWeight};
        sbo = {sbo.re * captureWeight, sbo.im * captureWeight};
    }
    const ComplexOf<T> difference{csb.re - sbo.re, csb.im - sbo.im};
    const ComplexOf<T> sum{csb.re + sbo.re, csb.im + sbo.im};
    const T at60 = absOf(tones.a60);
    const T carrier = magnitudeOf(csb.re, csb.im);
    return {csb,
            {difference.re * tones.a0, difference.im * tones.a0},
            {sum.re * tones.a0, sum.im * tones.a0},
            magnitudeOf(difference.re, difference.im) * at60,
            magnitudeOf(sum.re, sum.im) * at60,
            carrier * absOf(tones.a90),
            carrier * absOf(tones.a150)};
}

// Adds the terms of one receiver, lane `lane` of lanes.
template <class T>
[[gnu::always_inline]] inline void addScatteredTerms(int array, const ScatteredTerms<T>& t, int lane,
                                                    FieldRecord& record)
{
    record[2 * array] += laneOf(t.csb.re, lane);
    record[2 * array + 1] += laneOf(t.csb.im, lane);
    record[4 + 4 * array] += laneOf(t.difference.re, lane);
    record[5 + 4 * array] += laneOf(t.difference.im, lane);
    record[6 + 4 * array] += laneOf(t.sum.re, lane);
    record[7 + 4 * array] += laneOf(t.sum.im, lane);
    record[13 + 2 * array] += laneOf(t.differenceAt60, lane);
    record[12 + 2 * array] += laneOf(t.sumAt60, lane);
    record[16] += laneOf(t.carrierAt90, lane);
    record[17] += laneOf(t.carrierAt150, lane);
}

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
template <class T>
struct DepartureOf {
    T rho2;
    T c;
    T ct2;
};
using Departure = DepartureOf<double>;

template <class T>
[[gnu::always_inline]] inline DepartureOf<T> departure(T dx, T dy, const Heading& heading)
{
    const T rho = sqrtOf(dx * dx + dy * dy);
    const T rho2 = select(rho > kDistanceFloor, rho, T{} + kDistanceFloor);
    return {rho2, (dx * heading.sin - dy * heading.cos) / rho2, (dx * heading.cos + dy * heading.sin) / rho2};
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
