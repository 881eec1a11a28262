/*
 * Geometry and bookkeeping helpers for the scatter computations. They give the nearest distance
 * from a scatterer to the antenna elements, a square-root scale built from array 0's wavelength,
 * piece counts along a length, tone-averaging factors from the rates at which a moving receiver
 * approaches two points, and the incidence of a point seen from a source relative to a heading.
 * The free functions keep no state. Only ScatterProgress holds counts between calls, and it raises
 * a shared percentage in whole chunks while a plate or wire computation works.
 */
#include "ScatterGeometry.h"

#include <algorithm>
#include <cmath>

namespace fenwave {

double minDistance(const AntennaSystem& system, const ScattererRecord& record)
{
    const Vec3 middle = (record.end1 + record.end2) * 0.5;
    double smallest = 1e20;
    // Array 1 is searched only when the capture flag is 1; with flag 0 only array 0's elements
    // count. Each element is measured against both ends and the midpoint, not against the whole
    // segment.
    for (int j = 0; j <= system.settings.captureFlag; ++j) {
        const ArrayRecord& array = system.arrays[j];
        for (int e = 0; e < array.elementCount; ++e) {
            const Vec3& element = array.elements[e];
            smallest = std::min({smallest, (record.end1 - element).length(), (record.end2 - element).length(),
                                 (middle - element).length()});
        }
    }
    // The result never falls below kDistanceFloor, even when an element lies on an end or the
    // midpoint.
    return std::max(smallest, kDistanceFloor);
}

double fresnelScale(const AntennaSystem& system, double dmin)
{
    return std::sqrt(system.arrays[0].wavelength * dmin);
}

int piecesAlong(double length, double size)
{
    // Example: length 10 and size 3 give trunc(3.33) = 3, plus one, so 4 pieces. The clamp keeps
    // the conversion to int in range for very large ratios.
    const double n = std::trunc(length / size);
    return static_cast<int>(std::clamp(n, -2e9, 2e9)) + 1;
}

namespace {

// The tone offsets 4, 6 and 10 pi, with pi as the model writes it.
constexpr double kOffset60 = 12.56637061436;
constexpr double kOffset90 = 18.849555921540002;
constexpr double kOffset150 = 31.4159265359;

double rate(const Vec3& velocity, const Vec3& from, const Vec3& to)
{
    const Vec3 d = to - from;
    const double length = d.length();
    // A receiver at the point itself has no direction to move along.
    if (length == 0.0)
        return 0.0;
    // This is the velocity component along the unit vector from `from` to `to`. For example,
    // velocity (1,0,0) toward a point at offset (3,4,0) gives 3/5 = 0.6.
    return (velocity.x * d.x + velocity.y * d.y + velocity.z * d.z) / length;
}

} // namespace

ToneFactors toneAveraging(const Vec3& source, const Vec3& scatterer, const Vec3& receiver, const Vec3& velocity,
                          double wavenumber)
{
    const double p1 = wavenumber * rate(velocity, source, receiver);
    const double p2 = wavenumber * rate(velocity, scatterer, receiver);
    // Only the difference of the two rates matters. a0 takes x unshifted, and each other tone
    // shifts it by its own offset.
    const double x = (p2 - p1) * 0.06666666666666667 * 0.5;
    ToneFactors tones;
    tones.a0 = sinc(x);
    tones.a90 = sinc(x + kOffset90);
    tones.a150 = sinc(x + kOffset150);
    tones.a60 = sinc(x + kOffset60);
    return tones;
}

Incidence incidence(const Vec3& source, const Vec3& point, const Heading& heading)
{
    Incidence g;
    g.d = point - source;
    const double rho = std::sqrt(g.d.x * g.d.x + g.d.y * g.d.y);
    // Flooring rho keeps the divisions below finite for a point straight above or below the
    // source.
    g.rho = rho > kDistanceFloor ? rho : kDistanceFloor;
    g.range = std::sqrt(g.rho * g.rho + g.d.z * g.d.z);
    // cn and ct split the horizontal direction across and along the heading. Example: heading cos
    // 1, sin 0 with d = (3,4,0) gives rho 5, ct 0.6, cn 0.8, eh 1 and ez 0.
    g.cn = (g.d.y * heading.cos - g.d.x * heading.sin) / g.rho;
    g.ct = (g.d.x * heading.cos + g.d.y * heading.sin) / g.rho;
    g.eh = g.rho / g.range;
    g.ez = g.d.z / g.range;
    return g;
}

ScatterProgress::ScatterProgress(const ScattererProgress& progress, double work) : progress_(progress)
{
    // The chunk is `work` percent of the scatterer count, rounded, at least 1 and capped to fit a
    // long long. For example, work 50 with 10 scatterers gives 5.
    const double chunk = std::floor(work * progress.scattererCount / 100.0 + 0.5);
    chunk_ = chunk >= 1.0 ? static_cast<long long>(std::min(chunk, 1e18)) : 1;
}

void ScatterProgress::count(long long units)
{
    done_ += units;
    // The percentage moves only when a new whole chunk is reached. With chunk 5 and base 25, 12
    // units give 2 chunks and store 27. A null percent pointer leaves it unstored.
    const long long chunks = done_ / chunk_;
    if (chunks == chunksShown_ || progress_.percent == nullptr)
        return;
    chunksShown_ = chunks;
    progress_.percent->store(static_cast<std::int32_t>(progress_.base + static_cast<double>(chunks)));
}

} // namespace fenwave
