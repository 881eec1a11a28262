/*
 * Turns the complex fields of several sources into a bearing error and a carrier magnitude. The
 * constructor fixes how many leading fields are read, based on the type. Type 1 combines two pair
 * differences with quadrant phases chosen from the reference radial. Type 2 takes one carrier
 * field and two runs of 50 sideband fields; the first Goertzel harmonic of each run's magnitudes
 * sets that sideband's amplitude and phase. Any other type reports 0. The raw errors of types 1
 * and 2 are folded before they are returned.
 */
#include "physics/VorReceiver.h"

#include <cmath>
#include <stdexcept>
#include <vector>

namespace torvane {
namespace {

constexpr int kConventional = 1;
constexpr int kDoppler = 2;
constexpr int kReceiverSidebandSources = 50;

// Type 2 reads 101 fields: one carrier plus two runs of 50 sideband fields.
int sampleCountOf(int vorType)
{
    if (vorType == kConventional)
        return 4;
    if (vorType == kDoppler)
        return 101;
    return 51;
}

double reducedRadial(double radial)
{
    // Values in [0, 360] are kept as they are, including 360. Others wrap: -30 becomes 330 and 725
    // becomes 5.
    if (radial >= 0.0 && radial <= 360.0)
        return radial;
    const double reduced = std::fmod(radial, 360.0);
    return reduced < 0.0 ? reduced + 360.0 : reduced;
}

double degreesToRadians(double degrees) { return degrees * kPi / 180.0; }

// Near-zero phases lose their sign, clearly negative ones move into 0..360.
double normalisedPhase(double phase)
{
    // Below 1e-5 degrees in size, the sign is dropped. Below -1e-4 degrees, 360 is added. A value
    // between those thresholds, such as -5e-5, stays negative.
    double degrees = phase * 180.0 / kPi;
    if (std::fabs(degrees) < 1e-5)
        degrees = std::fabs(degrees);
    else if (degrees < -1e-4)
        degrees += 360.0;
    return degreesToRadians(degrees);
}

GoertzelBin sidebandHarmonic(std::span<const Complex> sideband)
{
    std::vector<double> magnitudes;
    magnitudes.reserve(sideband.size());
    for (const Complex& field : sideband)
        magnitudes.push_back(std::abs(field));
    // Only the first 50 magnitudes enter the transform, at harmonic 1.
    return VorReceiver::goertzel(magnitudes, kReceiverSidebandSources, 1);
}

double argumentDegrees(const Complex& value) { return std::atan2(value.imag(), value.real()) * 180.0 / kPi; }

}  // namespace

VorReceiver::VorReceiver(int vorType, double referenceRadial)
    : vorType_(vorType), sampleCount_(sampleCountOf(vorType)), referenceRadial_(reducedRadial(referenceRadial))
{
}

std::span<const Complex> VorReceiver::samples(std::span<const Complex> fields) const
{
    if (fields.size() < std::size_t(sampleCount_))
        throw std::invalid_argument("fewer source fields than the receiver samples");
    // Fields beyond the sample count are ignored.
    return fields.first(std::size_t(sampleCount_));
}

double VorReceiver::bearingError(std::span<const Complex> fields) const
{
    const std::span<const Complex> used = samples(fields);
    if (vorType_ == kConventional)
        return foldBearingError(conventionalBearingError(referenceRadial_, used));
    if (vorType_ == kDoppler)
        return foldBearingError(dopplerBearingError(used));
    return 0.0;
}

double VorReceiver::carrierField(std::span<const Complex> fields) const
{
    Complex sum = 0.0;
    for (const Complex& field : samples(fields))
        sum += field;
    // This is the magnitude of the phasor sum, not the sum of the magnitudes.
    return std::abs(sum);
}

double VorReceiver::conventionalBearingError(double referenceRadial, std::span<const Complex> fields)
{
    if (fields.size() < 4)
        throw std::invalid_argument("a conventional VOR has four elements");
    const Complex pairA = fields[0] - fields[1];
    const Complex pairB = fields[2] - fields[3];
    const QuadrantPhases phases = quadrantPhases(referenceRadial);
    const Complex v = std::abs(pairA) * std::polar(1.0, phases.a) + std::abs(pairB) * std::polar(1.0, phases.b);
    // 57.29577951308232 is 180/pi.
    const double theta = std::atan2(v.imag(), v.real()) * 57.29577951308232;
    // Negative angles become positive and the rest are measured back from 360: -30 gives 30, 30
    // gives 330 and 0 gives 360.
    const double measured = theta < 0.0 ? -theta : 360.0 - theta;
    const double error = referenceRadial - measured;
    // An error beyond 359.9999 in size is wrapped: a reference of 0 with a measurement of 360
    // gives -360, which becomes 0.
    return std::fabs(error) > 359.9999 ? 360.0 - std::fabs(error) : error;
}

QuadrantPhases VorReceiver::quadrantPhases(double x)
{
    // The ranges include their boundaries, and the first test wins; at exactly 45, a is -315
    // degrees.
    const double a = (x >= 0.0 && x <= 45.0) || (x >= 225.0 && x <= 360.0) ? -315.0 : -135.0;
    const double b = (x >= 315.0 && x <= 360.0) || (x >= 0.0 && x <= 135.0) ? -45.0 : -225.0;
    return {degreesToRadians(a), degreesToRadians(b)};
}

GoertzelBin VorReceiver::goertzel(std::span<const double> values, int n, int k)
{
    // A negative n, or an n greater than the number of values, is rejected.
    if (n < 0 || std::size_t(n) > values.size())
        throw std::invalid_argument("goertzel sample count beyond the values");
    // The bin frequency is fixed to 50 samples per cycle whatever n is.
    const double w = 2.0 * kPi * k / 50.0;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (const double q : values.first(std::size_t(n))) {
        // Goertzel recurrence: s(n) = q + 2 cos(w) s(n-1) - s(n-2).
        const double s = q + coefficient * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double re = std::cos(w) * s1 - s2;
    const double im = std::sin(w) * s1;
    // Dividing the magnitude by 25, half of the 50 samples per cycle, scales it to a sinusoid's
    // amplitude.
    return {std::sqrt(re * re + im * im) / 25.0, std::atan2(im, re)};
}

double VorReceiver::dopplerBearingError(std::span<const Complex> fields) const
{
    // This reads 101 fields; bearingError passes the run that samples has already sized.
    const double carrier = 0.3 * std::abs(fields[0]);
    const GoertzelBin upper = sidebandHarmonic(fields.subspan(1, kReceiverSidebandSources));
    const GoertzelBin lower = sidebandHarmonic(fields.subspan(1 + kReceiverSidebandSources, kReceiverSidebandSources));
    const Complex vUpper = carrier + 0.15 * upper.amplitude * std::polar(1.0, normalisedPhase(upper.phase));
    const Complex vLower = carrier + 0.15 * lower.amplitude * std::polar(1.0, normalisedPhase(lower.phase));
    // A reference of exactly 360 short-circuits to 0; a reference of 0 goes on to the computation.
    if (referenceRadial_ == 360.0)
        return 0.0;
    // The raw error is the sum of the two sideband phasors' arguments, in degrees, before folding.
    return argumentDegrees(vUpper) + argumentDegrees(vLower);
}

double VorReceiver::foldBearingError(double error)
{
    // Examples: 350 folds to 10, 700 to 20 and -330 to 30; other values pass unchanged.
    if (error > 300.0 && error < 360.0)
        return 360.0 - error;
    if (error > 360.0 && error < 720.0)
        return 720.0 - error;
    if (error < -300.0)
        return error + 360.0;
    return error;
}

double compassRadial(double east, double north)
{
    // With atan2(east, north) the angle runs clockwise from north: due east gives 90, and due west
    // gives -90, which becomes 270.
    const double radial = std::atan2(east, north) * 180.0 / kPi;
    return radial < 0.0 ? radial + 360.0 : radial;
}

}  // namespace torvane
