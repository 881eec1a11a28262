#include "scatter/ScatterGeometry.h"

#include <algorithm>
#include <cmath>

namespace fenwave {

double min_distance(const AntennaSystem& system, const ScattererRecord& record)
{
    const Vec3 middle = (record.end1 + record.end2) * 0.5;
    double smallest = 1e20;
    for (int j = 0; j <= system.settings.captureFlag; ++j) {
        const ArrayRecord& array = system.arrays[j];
        for (int e = 0; e < array.elementCount; ++e) {
            const Vec3& element = array.elements[e];
            smallest = std::min({smallest, (record.end1 - element).length(), (record.end2 - element).length(),
                                 (middle - element).length()});
        }
    }
    return std::max(smallest, kDistanceFloor);
}

double fresnelScale(const AntennaSystem& system, double dmin)
{
    return std::sqrt(system.arrays[0].wavelength * dmin);
}

int piecesAlong(double length, double size)
{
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
    return (velocity.x * d.x + velocity.y * d.y + velocity.z * d.z) / length;
}

// sinc(x + offset) from sin x and cos x: one sine and cosine serve all four
// tones, which matters in the innermost loop of the scatterers.
struct ShiftedSinc {
    double offset;
    double sinOffset;
    double cosOffset;

    explicit ShiftedSinc(double o) : offset(o), sinOffset(std::sin(o)), cosOffset(std::cos(o)) {}

    double operator()(double x, double sinX, double cosX) const
    {
        const double y = x + offset;
        if (std::abs(y) < 0.0001)
            return 1.0 - y * y / 6.0;
        return (sinX * cosOffset + cosX * sinOffset) / y;
    }
};

const ShiftedSinc kTone60(kOffset60);
const ShiftedSinc kTone90(kOffset90);
const ShiftedSinc kTone150(kOffset150);

} // namespace

ToneFactors tone_averaging(const Vec3& source, const Vec3& scatterer, const Vec3& receiver, const Vec3& velocity,
                           double wavenumber)
{
    const double p1 = wavenumber * rate(velocity, source, receiver);
    const double p2 = wavenumber * rate(velocity, scatterer, receiver);
    const double x = (p2 - p1) * 0.06666666666666667 * 0.5;
    const double sinX = std::sin(x);
    const double cosX = std::cos(x);
    ToneFactors tones;
    tones.a0 = std::abs(x) < 0.0001 ? 1.0 - x * x / 6.0 : sinX / x;
    tones.a90 = kTone90(x, sinX, cosX);
    tones.a150 = kTone150(x, sinX, cosX);
    tones.a60 = kTone60(x, sinX, cosX);
    return tones;
}

namespace {

// |z| without overflow or underflow, by the plain square root where the
// parts are of ordinary size.
double magnitude(Complex z)
{
    const double m = std::max(std::abs(z.real()), std::abs(z.imag()));
    if (m > 1e-150 && m < 1e150)
        return std::sqrt(z.real() * z.real() + z.imag() * z.imag());
    return std::hypot(z.real(), z.imag());
}

void addTo(FieldRecord& record, int slot, Complex value)
{
    record[2 * slot] += value.real();
    record[2 * slot + 1] += value.imag();
}

} // namespace

void addScatteredFields(int array, double captureWeight, Complex csb, Complex sbo, const ToneFactors& tones,
                        FieldRecord& record)
{
    if (array == 1) {
        csb *= captureWeight;
        sbo *= captureWeight;
    }
    const Complex difference = csb - sbo;
    const Complex sum = csb + sbo;
    const double a0 = tones.a0.real();
    addTo(record, array, csb);
    addTo(record, 2 + 2 * array, difference * a0);
    addTo(record, 3 + 2 * array, sum * a0);
    record[13 + 2 * array] += magnitude(difference) * std::abs(tones.a60);
    record[12 + 2 * array] += magnitude(sum) * std::abs(tones.a60);
    const double carrier = magnitude(csb);
    record[16] += carrier * std::abs(tones.a90);
    record[17] += carrier * std::abs(tones.a150);
}

Incidence incidence(const Vec3& source, const Vec3& point, const Heading& heading)
{
    Incidence g;
    g.d = point - source;
    const double rho = std::sqrt(g.d.x * g.d.x + g.d.y * g.d.y);
    g.rho = rho > kDistanceFloor ? rho : kDistanceFloor;
    g.range = std::sqrt(g.rho * g.rho + g.d.z * g.d.z);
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
    chunk_ = chunk >= 1.0 ? static_cast<long long>(std::min(chunk, 1e18)) : 1;
}

void ScatterProgress::count(long long units)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ += units;
    const long long chunks = done_ / chunk_;
    if (chunks == chunksShown_ || progress_.percent == nullptr)
        return;
    chunksShown_ = chunks;
    progress_.percent->store(static_cast<std::int32_t>(progress_.base + static_cast<double>(chunks)));
}

} // namespace fenwave
