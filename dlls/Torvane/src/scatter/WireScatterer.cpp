/*
 * Computes the field a thin straight wire re-radiates. The wire is cut into segments sized by the
 * Fresnel zone of its nearest point to the counterpoise, and each segment is driven by the direct
 * and ground-reflected incident field along it. The segment contributions, each with its ground
 * image, are summed. Wires up to the long-wire limit add a standing-wave term fed by the incident
 * field at both ends.
 */
#include "scatter/WireScatterer.h"

#include <algorithm>
#include <cmath>

namespace torvane {
namespace {

// sin kL this close to 0 is a length of whole half-wavelengths in rounding.
constexpr double kResonanceTolerance = 1e-9;
// 1 - J^2 this close to 0 puts the observer on the wire's axis.
constexpr double kAxialTolerance = 1e-8;

}  // namespace

// The long-wire test is a strict greater-than on feet, so a wire of exactly 200 ft keeps its end
// terms.
WireScatterer::WireScatterer(const Vec3& referenceFeet, double lengthFeet, double diameterFeet,
                             double rotationDegrees, double tiltDegrees, bool groundPlane, double groundElevationFeet)
    : Scatterer(kFootInMetres * referenceFeet),
      length_(lengthFeet * kFootInMetres),
      radius_(diameterFeet * kFootInMetres / 2.0),
      groundElevation_(groundElevationFeet * kFootInMetres),
      groundPlane_(groundPlane),
      long_(lengthFeet > kLongWireFeet)
{
    const double rho = rotationDegrees * kRadiansPerDegree;
    const double tau = tiltDegrees * kRadiansPerDegree;
    // Tilt 0 gives (0,0,1), straight up; tilt 90 with rotation 0 gives (0,-1,0), due south.
    // across_ stays horizontal and perpendicular to along_.
    along_ = {-std::sin(rho) * std::sin(tau), -std::cos(rho) * std::sin(tau), std::cos(tau)};
    across_ = {std::cos(rho), -std::sin(rho), 0.0};
    e1_ = position_ - (length_ / 2.0) * along_;
    e2_ = position_ + (length_ / 2.0) * along_;
}

double WireScatterer::nearestPointDistance(const Vec3& a) const
{
    return std::min({length(position_ - a), length(e1_ - a), length(e2_ - a)});
}

int WireScatterer::segmentCount(const Vec3& reference, double wavelength) const
{
    // The floor applies here: centred on the counterpoise at 113 MHz, sqrt(0.265303 × 2.65303)/5 =
    // 0.167792 m, so a 1 ft wire gives a ratio of 1.82.
    const double segment = std::sqrt(flooredSizingDistance(reference, wavelength) * wavelength) / 5.0;
    return pieceCount(length_ / segment);
}

Complex WireScatterer::endDriveFactor(double j, double waveNumber, double segmentLength, double wireLength)
{
    const double k = waveNumber;
    const double halfSegmentPhase = k * segmentLength / 2.0;
    const double cPlus = std::cos(k * (wireLength + segmentLength) / 2.0);
    const double sPlus = std::sin(k * (wireLength + segmentLength) / 2.0);
    const double cMinus = std::cos(k * (wireLength - segmentLength) / 2.0);
    const double sMinus = std::sin(k * (wireLength - segmentLength) / 2.0);
    const double resonance = k * std::sin(k * wireLength);
    const Complex back = std::polar(1.0, -j * halfSegmentPhase);
    const Complex ahead = std::polar(1.0, j * halfSegmentPhase);
    const Complex plus(cPlus, j * sPlus);
    const Complex minus(cMinus, j * sMinus);
    const double axial = 1.0 - j * j;
    if (std::fabs(axial) >= kAxialTolerance)
        return (back * plus - ahead * minus) / (axial * resonance);
    // Numerator and 1 - J^2 both vanish on the axis: the ratio of their
    // derivatives in J.
    const Complex i = kImaginaryUnit;
    const Complex numeratorSlope = back * (-i * halfSegmentPhase * plus + i * sPlus) -
                                   ahead * (i * halfSegmentPhase * minus + i * sMinus);
    // The derivative of 1 - J² is -2J, which is ±2 on the axis, so this denominator does not
    // vanish there.
    return numeratorSlope / (-2.0 * j * resonance);
}

Complex WireScatterer::scatteredField(const Vec3& p, const AntennaSystem& antennas, const GroundModel& ground) const
{
    const double k = antennas.waveNumber();
    // This is checked for long wires too: whole half-wavelengths give zero, and the division by
    // sin kL in endDriveFactor never meets zero.
    if (std::fabs(std::sin(k * length_)) < kResonanceTolerance)
        return 0.0;
    const int segments = segmentCount(antennas.position(), antennas.wavelength());
    if (segments == 0)
        return 0.0;
    const double segmentLength = length_ / segments;
    // End fields are the same for every segment, so they are found once; long wires skip both
    // illuminations and keep zero end fields.
    const EndFields ends = long_ ? EndFields{} : endFields(antennas, ground);
    Complex result = 0.0;
    for (int i = 0; i < segments; ++i) {
        checkStopRequest();
        // Centres start half a segment in from e1_ and step by one segment, ending half a segment
        // short of e2_.
        const Vec3 centre = e1_ + ((i + 0.5) * segmentLength) * along_;
        result += segmentField(p, centre, segmentLength, ends, antennas, ground);
    }
    return result;
}

WireScatterer::EndFields WireScatterer::endFields(const AntennaSystem& antennas, const GroundModel& ground) const
{
    const auto endField = [&](const Vec3& end) {
        const Illumination light = illuminate(end, antennas, ground);
        // Only the incident field lying along the wire drives the standing wave.
        return (light.direct + light.reflected) * dot(light.polarisation, along_);
    };
    const Complex first = endField(e1_);
    return {first, endField(e2_)};
}

Complex WireScatterer::segmentField(const Vec3& p, const Vec3& centre, double segmentLength, const EndFields& ends,
                                    const AntennaSystem& antennas, const GroundModel& ground) const
{
    const Illumination light = illuminate(centre, antennas, ground);
    const double k = antennas.waveNumber();
    // The Hankel function is singular where the incidence runs across g.
    const double hankelArgument = k * radius_ * dot(light.incidence, across_);
    const Vec3 toObserver = p - centre;
    const double distance = length(toObserver);
    // The Hankel function is singular at zero, which is reached with a zero radius or an incidence
    // with no across_ component; an observer at the centre has no direction. Either case adds
    // nothing.
    if (hankelArgument == 0.0 || distance == 0.0)
        return 0.0;
    const double tangential = dot(light.polarisation, along_);
    const Vec3 s = toObserver / distance;
    const Vec3 observerPolarisation = unitVector({-s.y, s.x, 0.0});
    const double j = dot(s, along_);
    const double q = dot(light.incidence - s, along_);
    const double halfPhase = k * segmentLength / 2.0;
    // A horizontal wire (along_.z = 0) gets no shift; otherwise the reflected ray's phase slope
    // along the wire differs from the direct one's.
    const double reflectedShift =
        2.0 * (light.sourceHeight - light.reflectingHeight) * along_.z / light.horizontalDistance;
    const Complex drive = light.direct * tangential * segmentLength * sinc(q * halfPhase) +
                          light.reflected * tangential * segmentLength * sinc((q + reflectedShift) * halfPhase);
    Complex endDrive = 0.0;
    if (!long_) {
        const Complex factor = endDriveFactor(j, k, segmentLength, length_);
        // The factor integrates the standing wave with exp(-jk J z) along the
        // wire; a wave that travels as exp(-jkr) reaches the observer from
        // z with exp(+jk J z), its conjugate.
        endDrive = std::conj(factor) * ends.second + factor * ends.first;
    }
    const Complex current = -dot(observerPolarisation, along_) / (kPi * hankel02(hankelArgument));
    const double imagePhase = k * (centre.z - groundElevation_) * (p.z - centre.z) / distance;
    // Equals -i(1 - exp(-2i phi)): the segment less its ground image. It vanishes for an observer
    // level with the segment, where phi = 0.
    const Complex image = 2.0 * std::sin(imagePhase) * std::polar(1.0, -imagePhase);
    return current * std::polar(1.0, -k * distance) / distance * image * (drive + endDrive);
}

}  // namespace torvane
