/*
 * Out-of-line helpers for the plate and wire computations. nearest_element scans the elements of
 * the arrays in use against a scatterer's two ends and its mid-point, and pieceSizing pairs the
 * result with a floor of a tenth of a wavelength. tone_averaging and addScatteredFields run the
 * header's lane templates on a single receiver with T = double. incidence builds the
 * source-to-point geometry in the scatterer's heading frame. ScatterProgress turns work counted on
 * any thread into whole percentage steps.
 */
#include "scatter/ScatterGeometry.h"

#include <algorithm>
#include <cmath>

namespace fenwave {

NearestElement nearest_element(const AntennaSystem& system, const ScattererRecord& record)
{
    const Vec3 middle = (record.end1 + record.end2) * 0.5;
    NearestElement nearest;
    // Runs to captureFlag inclusive: with the flag 0 only array 0 is searched, with 1 array 1 as
    // well.
    for (int j = 0; j <= system.settings.captureFlag; ++j) {
        const ArrayRecord& array = system.arrays[j];
        for (int e = 0; e < array.elementCount; ++e) {
            const Vec3& element = array.elements[e];
            for (const Vec3* point : {&record.end1, &record.end2, &middle}) {
                const double distance = (*point - element).length();
                // Strict less-than keeps the first candidate on a tie, in the order end1, end2,
                // middle.
                if (distance < nearest.distance)
                    nearest = {distance, j, e};
            }
        }
    }
    // Flooring after the search keeps later divisions by dmin finite when a scatterer touches an
    // element; with no elements the 1e20 default survives.
    nearest.distance = std::max(nearest.distance, kDistanceFloor);
    return nearest;
}

double min_distance(const AntennaSystem& system, const ScattererRecord& record)
{
    return nearest_element(system, record).distance;
}

double fresnelScale(const AntennaSystem& system, double distance)
{
    return std::sqrt(system.arrays[0].wavelength * distance);
}

PieceSizing pieceSizing(const AntennaSystem& system, const ScattererRecord& record)
{
    PieceSizing sizing;
    sizing.nearest = nearest_element(system, record);
    // A wavelength of 3 ft gives a floor of 0.3 ft.
    sizing.floor = system.arrays[0].wavelength / 10.0;
    return sizing;
}

void reportFlooredPieces(Listing& listing, const char* what, int index, const PieceSizing& sizing,
                         const char* pieces)
{
    listing.print("WARNING! %s %1d lies %.3f ft from element %d of array %d, less than a tenth of a wavelength "
                  "(%.3f ft): its %s are cut as at that distance.\n",
                  what, index, sizing.nearest.distance, sizing.nearest.element + 1, sizing.nearest.array,
                  sizing.floor, pieces);
}

int piecesAlong(double length, double size)
{
    const double n = std::trunc(length / size);
    // Length 10 and size 3 give trunc(3.33) = 3, so 4 pieces; a ratio of 1e12 is held at 2e9, and
    // 2e9 + 1 still fits in int.
    return static_cast<int>(std::clamp(n, -2e9, 2e9)) + 1;
}

ToneFactors tone_averaging(const Vec3& source, const Vec3& scatterer, const Vec3& receiver, const Vec3& velocity,
                           double wavenumber)
{
    const double x = toneArgument(source, scatterer, receiver.x, receiver.y, receiver.z, velocity.x, velocity.y,
                                  velocity.z, wavenumber);
    // sin x and cos x are computed once here and shared by all four sinc factors.
    const TonesOf<double> t = toneFactorsOf(x, std::sin(x), std::cos(x));
    ToneFactors tones;
    tones.a0 = t.a0;
    tones.a90 = t.a90;
    tones.a150 = t.a150;
    tones.a60 = t.a60;
    return tones;
}

void addScatteredFields(int array, double captureWeight, Complex csb, Complex sbo, const ToneFactors& tones,
                        FieldRecord& record)
{
    // Only the real part of a0 enters the terms.
    const TonesOf<double> t{tones.a0.real(), tones.a90, tones.a150, tones.a60};
    addScatteredTerms(array,
                      scatteredTerms(array, captureWeight, ComplexOf<double>{csb.real(), csb.imag()},
                                     ComplexOf<double>{sbo.real(), sbo.imag()}, t),
                      0, record);
}

Incidence incidence(const Vec3& source, const Vec3& point, const Heading& heading)
{
    Incidence g;
    g.d = point - source;
    const double rho = std::sqrt(g.d.x * g.d.x + g.d.y * g.d.y);
    // The floor keeps cn and ct finite for a point straight above or below the source.
    g.rho = rho > kDistanceFloor ? rho : kDistanceFloor;
    g.range = std::sqrt(g.rho * g.rho + g.d.z * g.d.z);
    // This rotates (dx, dy) into the scatterer's frame: at heading 0 (sin 0, cos 1), cn = dy/rho
    // and ct = dx/rho.
    g.cn = (g.d.y * heading.cos - g.d.x * heading.sin) / g.rho;
    g.ct = (g.d.x * heading.cos + g.d.y * heading.sin) / g.rho;
    g.eh = g.rho / g.range;
    g.ez = g.d.z / g.range;
    return g;
}

ScatterProgress::ScatterProgress(const ScattererProgress& progress, double work) : progress_(progress)
{
    // A scatterer's share of the run is one progress step, 100 / (scatterer
    // count + 1) percent: a chunk per percent of the whole run, rounded up so
    // that the last chunk never passes the next command's base.
    const double chunk = std::ceil(work * (progress.scattererCount + 1) / 100.0);
    // Work 5000 with 9 scatterers gives ceil(5000 * 10 / 100) = 500 units per step. A result below
    // 1 becomes 1, and the 1e18 cap keeps the cast in range.
    chunk_ = chunk >= 1.0 ? static_cast<long long>(std::min(chunk, 1e18)) : 1;
}

void ScatterProgress::count(long long units)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ += units;
    const long long chunks = done_ / chunk_;
    // The percentage is written only when the whole-step count changes; with no percent target,
    // done_ still accumulates.
    if (chunks == chunksShown_ || progress_.percent == nullptr)
        return;
    chunksShown_ = chunks;
    // With base 40 and 3 chunks done, 43 is stored.
    progress_.percent->store(static_cast<std::int32_t>(progress_.base + static_cast<double>(chunks)));
}

} // namespace fenwave
