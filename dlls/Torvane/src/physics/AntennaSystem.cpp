/*
 * Builds the VOR's radiating sources from the model input and computes each source's field at an
 * observation point P. The field is the sum of a direct ray, a counterpoise-reflected ray, a
 * ground image and rim diffraction, each weighted by shadow rules taken from the counterpoise
 * geometry. The constructor converts feet to metres, places the sources for the VOR type and
 * selects source 0. directFields sums every source in Listed mode, which prints diagnostics.
 * fieldAt uses only the selected source, so selectSource must be called first to switch sources.
 * It returns the direct and ground parts separately, along with the source and reflecting heights.
 */
#include "physics/AntennaSystem.h"

#include "physics/RimDiffraction.h"
#include "input/VorModelInput.h"

#include <cmath>
#include <iostream>
#include <new>
#include <stdexcept>

namespace torvane {
namespace {

// This is metres per foot. Every length is stored in metres.
constexpr double kFeet = 0.3048;
constexpr double kDopplerRingRadius = 6.7056;  // 22 ft
// The sideband sources radiate at the carrier frequency plus or minus this offset.
constexpr double kSidebandOffset = 9960.0;     // Hz
constexpr int kSidebandSources = 50;
constexpr std::array<double, 4> kConventionalElementAngles = {135.0, -45.0, 45.0, -135.0};

// A conventional VOR has 4 elements. A Doppler VOR has 1 carrier, 50 upper and 50 lower sidebands,
// 101 in all, which is kMaxSources. A mountain-top VOR has the carrier plus 50 upper sidebands, 51
// in all. Any other type throws out of the constructor.
int sourceCountOf(int vorType)
{
    switch (vorType) {
    case 1:
        return 4;
    case 2:
        return 101;
    case 3:
        return 51;
    default:
        throw std::invalid_argument("VOR type outside 1..3");
    }
}

Vec3 onCircle(double radius, double angleDegrees, double height)
{
    // Angles are measured from +x, which is east, towards +y, which is north.
    const double angle = angleDegrees * kPi / 180.0;
    return {radius * std::cos(angle), radius * std::sin(angle), height};
}

// c e^(-jk r) / r; a path of length 0 has no finite term and is left out.
Complex rayTerm(double cosineElevation, double k, double pathLength)
{
    if (pathLength == 0.0)
        return 0.0;
    // The amplitude is cosineElevation divided by the path length, and the phase lags by k times
    // the path length.
    return cosineElevation * std::polar(1.0, -k * pathLength) / pathLength;
}

// direct weights the g1 ray and counterpoise weights the g2 ray. ruleFound is false when none of
// the shadow rules matched.
struct RayWeights {
    double direct = 0.0;
    double counterpoise = 0.0;
    bool ruleFound = false;
};

RayWeights directWeights(const CounterpoiseGeometry& geometry)
{
    if (!geometry.rimLineHits)
        return {};
    const auto& g = geometry.g;
    // The rules are tried in order and the first match wins. Example: with a = 10°, g6 = 170 and
    // g7 = 190. A rim angle of 100 on both sides then gives the full direct ray with the
    // counterpoise reflection subtracted.
    if (g[4] < g[6] && g[5] < g[8])
        return {1.0, -1.0, true};
    if (g[4] == g[6] || g[5] == g[8])
        return {1.0, -0.5, true};
    if ((g[6] < g[4] && g[4] < g[7]) || (g[8] < g[5] && g[5] < g[9]))
        return {1.0, 0.0, true};
    if (g[4] == g[7] || g[5] == g[9])
        return {0.5, 0.0, true};
    if (g[4] > g[7] && g[5] > g[9])
        return {0.0, 0.0, true};
    // Mixed cases reach this point with zero weights, for example when g4 is past g7 while g5 is
    // below g8. evaluate then prints ERROR in Listed mode.
    return {};
}

double groundWeight(const CounterpoiseGeometry& geometry)
{
    if (!geometry.rimLineHits)
        return 0.0;
    const auto& g = geometry.g;
    // Example: with g4 = 200 and g7 = 190, 360 - 200 = 160 and 190 > 160, so the image counts in
    // full. Equality gives half weight.
    if (g[7] > 360.0 - g[4] || g[9] > 360.0 - g[5])
        return 1.0;
    if (g[7] == 360.0 - g[4] || g[9] == 360.0 - g[5])
        return 0.5;
    return 0.0;
}

struct RimCrossing {
    double elevationBoundary;  // g6 or g8: pi - a
    double shadowBoundary;     // g7 or g9: pi + a
    double angle;              // g4 or g5
};

RimCrossing rimCrossing(const Vec3& source, double rimX, double rimY, double dz, const Vec3& direction)
{
    const double distance = std::hypot(rimX - source.x, rimY - source.y);
    // a is the source's elevation seen from the rim point, taken from its height above the
    // counterpoise plane. For dz = 1 and distance = 1, a = 45°, so the boundaries come out at 135°
    // and 225°.
    const double a = std::atan2(dz, distance);
    const Vec3 towardSource = unitVector({source.x - rimX, source.y - rimY, 0.0});
    double angle = clampedAcos(dot(towardSource, direction)) * kDegreesPerRadian;
    // acos only spans 0..180. Mirroring the angle for a downward P makes it sweep the full 0..360
    // that the boundaries are compared against.
    if (direction.z < 0.0)
        angle = 360.0 - angle;
    return {(kPi - a) * kDegreesPerRadian, (kPi + a) * kDegreesPerRadian, angle};
}

// Relative distance from the rim within which a point counts as on it: far
// above the rounding of a rim point's coordinates, far below any real size.
constexpr double kOnRimTolerance = 1e-9;

// A disc in the image plane (t = 0) puts the crossing of every image ray on
// its own rim point, where rounding alone would decide. Decide as for a disc
// an instant above the plane: the crossing then moves from the rim point along
// the ray's horizontal part, behind it when the ray points down.
bool imageRayLeavesRimInPlane(double rimX, double rimY, double radius, const Vec3& u)
{
    // Example: for a radius of 7.92 m, a rim point counts as on the rim within about 7.9e-9 m.
    const double offRim = std::hypot(rimX, rimY) - radius;
    if (std::fabs(offRim) > kOnRimTolerance * radius)
        return offRim > 0.0;
    // This is the horizontal part of u along the rim point's outward direction.
    const double outward = rimX * u.x + rimY * u.y;
    return u.z < 0.0 ? outward < 0.0 : outward > 0.0;
}

}  // namespace

// All lengths are converted from feet to metres. sourceCount_ is set in the initializer list,
// before the body places the sources.
AntennaSystem::AntennaSystem(int vorType, double frequencyMHz, const Vec3& locationFeet, double counterpoiseRadiusFeet,
                             double antennaHeightFeet, double groundElevationFeet)
    : vorType_(vorType),
      referencePoint_(kFeet * locationFeet),
      counterpoiseRadius_(counterpoiseRadiusFeet * kFeet),
      antennaHeight_(antennaHeightFeet * kFeet),
      groundElevation_(groundElevationFeet * kFeet),
      sourceCount_(sourceCountOf(vorType))
{
    // Converts MHz to Hz, so 113.0 becomes 1.13e8. Selecting source 0 makes the selected values
    // valid before any call to fieldAt.
    placeSources(frequencyMHz * 1e6);
    selectSource(0);
}

void AntennaSystem::setSource(int index, double frequency, const Vec3& position)
{
    // No bounds check is done here. The indices come only from placeSources, which stays below the
    // source count.
    const auto i = std::size_t(index);
    frequencies_[i] = frequency;
    angularFrequencies_[i] = 2.0 * kPi * frequency;
    // Example: at 113 MHz, the wavelength is about 2.653 m and the wave number about 2.368 rad/m.
    wavelengths_[i] = kSpeedOfLight / frequency;
    waveNumbers_[i] = 2.0 * kPi / wavelengths_[i];
    positions_[i] = position;
}

void AntennaSystem::placeSources(double carrierFrequency)
{
    // The sources sit antennaHeight above the counterpoise reference height. Horizontally they are
    // placed around the origin, not around the east and north of referencePoint_.
    const double height = referencePoint_.z + antennaHeight_;
    if (vorType_ == 1) {
        // The conventional ring radius is a sixteenth of a wavelength, about 0.166 m at 113 MHz.
        const double radius = kSpeedOfLight / carrierFrequency / 16.0;
        for (int i = 0; i < 4; ++i)
            setSource(i, carrierFrequency, onCircle(radius, kConventionalElementAngles[std::size_t(i)], height));
        return;
    }
    setSource(0, carrierFrequency, {0.0, 0.0, height});
    for (int i = 0; i < kSidebandSources; ++i) {
        // The upper sidebands are spaced 7.2° apart, and 50 of them fill the 360°. fmod wraps the
        // angle, so for i = 40, 378 becomes 18.
        const double upperAngle = std::fmod(90.0 + 7.2 * i, 360.0);
        setSource(1 + i, carrierFrequency + kSidebandOffset, onCircle(kDopplerRingRadius, upperAngle, height));
        if (vorType_ == 2) {
            // Each lower sideband sits opposite the upper sideband with the same i, at indices
            // 51..100. A mountain-top VOR leaves these out.
            const double lowerAngle = std::fmod(270.0 + 7.2 * i, 360.0);
            setSource(1 + kSidebandSources + i, carrierFrequency - kSidebandOffset,
                      onCircle(kDopplerRingRadius, lowerAngle, height));
        }
    }
}

void AntennaSystem::selectSource(int index)
{
    // The copied values drive fieldAt and the frequency, wavelength and position accessors until
    // the next call.
    if (index < 0 || index >= sourceCount_)
        throw std::out_of_range("source index outside the antenna system");
    const auto i = std::size_t(index);
    selectedIndex_ = index;
    selectedFrequency_ = frequencies_[i];
    selectedWavelength_ = wavelengths_[i];
    selectedAngularFrequency_ = angularFrequencies_[i];
    selectedWaveNumber_ = waveNumbers_[i];
    selectedPosition_ = positions_[i];
}

const Vec3& AntennaSystem::sourcePosition(int index) const { return positions_.at(std::size_t(index)); }
double AntennaSystem::sourceFrequency(int index) const { return frequencies_.at(std::size_t(index)); }
double AntennaSystem::sourceWaveNumber(int index) const { return waveNumbers_.at(std::size_t(index)); }

std::vector<Complex> AntennaSystem::directFields(const Vec3& p, const GroundModel& ground) const
{
    std::vector<Complex> fields;
    // There is one entry per source, in source order.
    fields.reserve(std::size_t(sourceCount_));
    for (std::size_t i = 0; i < std::size_t(sourceCount_); ++i) {
        const ElementField field = elementField(positions_[i], waveNumbers_[i], angularFrequencies_[i], p, ground);
        fields.push_back(field.direct + field.ground);
    }
    return fields;
}

ElementField AntennaSystem::elementField(const Vec3& source, double waveNumber, double angularFrequency, const Vec3& p,
                                         const GroundModel& ground) const
{
    // Listed mode prints geometry diagnostics and adds image rim terms only where imageRimVisible
    // allows.
    return evaluate(source, waveNumber, angularFrequency, p, ground, Evaluation::Listed);
}

IncidentField AntennaSystem::fieldAt(const Vec3& p, const GroundModel& ground) const
{
    // Incident mode adds every image rim term and prints nothing.
    const ElementField field = evaluate(selectedPosition_, selectedWaveNumber_, selectedAngularFrequency_, p, ground,
                                        Evaluation::Incident);
    const double horizontalDistance = std::hypot(p.x - selectedPosition_.x, p.y - selectedPosition_.y);
    // Example: with a radius of 7.92 m, a P that is 5 m away horizontally reflects at the
    // counterpoise height, and one farther out reflects at the ground elevation.
    const double reflectingHeight = horizontalDistance < counterpoiseRadius_ ? referencePoint_.z : groundElevation_;
    return {field.direct, field.ground, selectedPosition_.z, reflectingHeight};
}

ElementField AntennaSystem::evaluate(const Vec3& source, double k, double omega, const Vec3& p,
                                     const GroundModel& ground, Evaluation mode) const
{
    const Vec3 direction = unitVector(p);
    // The reflection coefficient is taken at P's elevation angle, which is π/2 minus its zenith
    // angle, as seen from the origin.
    const Complex reflection = ground.horizontalReflection(kPi / 2.0 - clampedAcos(direction.z), omega);

    const CounterpoiseGeometry geometry = counterpoiseGeometry(referencePoint_, source, p, counterpoiseRadius_);
    const auto& g = geometry.g;
    const double cosineElevation = std::cos(g[0] * kRadiansPerDegree);
    const RayWeights weights = directWeights(geometry);
    // These are diagnostics only. The computation goes on with whatever weights and rim points
    // were found.
    if (!weights.ruleFound && mode == Evaluation::Listed)
        std::cout << "ERROR" << std::endl;

    const std::vector<double> rim = rimPointFinder(referencePoint_, source, p, counterpoiseRadius_);
    if (mode == Evaluation::Listed && rim.size() != 2 && rim.size() != 4)
        std::cout << "Error " << double(rim.size()) << std::endl;
    Complex rimDirect = 0.0;
    Complex rimImage = 0.0;
    for (const double azimuth : rim) {
        const RimTerms terms = rimTerms(referencePoint_, source, counterpoiseRadius_, azimuth, p, wedgeIndex_, k);
        rimDirect += terms.direct;
        if (mode == Evaluation::Incident || imageRimVisible(referencePoint_, counterpoiseRadius_, azimuth, direction))
            rimImage += terms.image;
    }

    // A counterpoise weight of -1 subtracts the reflected ray, and a weight of 0 drops it.
    const Complex direct = weights.direct * rayTerm(cosineElevation, k, g[1]) +
                           weights.counterpoise * rayTerm(cosineElevation, k, g[2]) + rimDirect;
    // The ground image ray and the visible image rim terms are summed first, then scaled together
    // by the reflection coefficient.
    const Complex image = (groundWeight(geometry) * rayTerm(cosineElevation, k, g[3]) + rimImage) * reflection;
    return {direct, image};
}

CounterpoiseGeometry AntennaSystem::counterpoiseGeometry(const Vec3& c, const Vec3& e, const Vec3& p, double radius)
{
    CounterpoiseGeometry result;
    auto& g = result.g;
    const Vec3 u = unitVector(p);
    const double zenith = clampedAcos(u.z);
    const double cosZenith = std::cos(zenith);
    g[0] = (kPi / 2.0 - zenith) * kDegreesPerRadian;

    const Vec3 offset{e.x - c.x, e.y - c.y, 0.0};
    const double offsetLength = length(offset);
    const double cosB = std::cos(clampedAcos(dot(unitVector(offset), u)));
    // Each path length is |P| less the projections, along u, of the centre height and the
    // horizontal offset from centre to source. Subtracting dz·cos(zenith) gives the direct ray.
    // Adding it gives the source's image in the counterpoise plane. g3 adds 2·e.z·cos(zenith) for
    // the image in the plane z = 0.
    const double base = length(p) - cosZenith * c.z - cosB * offsetLength;
    const double dz = e.z - c.z;
    g[1] = base - cosZenith * dz;
    g[2] = base + cosZenith * dz;
    g[3] = g[1] + 2.0 * e.z * cosZenith;

    const double horizontalLength = std::hypot(p.x, p.y);
    const double third = 1.0 / std::sqrt(3.0);
    // A P straight overhead has no azimuth. Equal components keep a finite slope, m = 1.
    const double hx = horizontalLength == 0.0 ? third : p.x / horizontalLength;
    const double hy = horizontalLength == 0.0 ? third : p.y / horizontalLength;
    const double azimuth = clampedAcos(hx) * kDegreesPerRadian;

    double q1x = 0.0, q1y = 0.0, q2x = 0.0, q2y = 0.0;
    // Within 1e-5° of 90° the slope blows up, so the line is taken as x = e.x. The circle equation
    // is then solved for y.
    if (azimuth > 89.99999 && azimuth < 90.00001) {
        const double k = -2.0 * c.y;
        const double j = k * k - 4.0 * (c.y * c.y - radius * radius + (e.x - c.x) * (e.x - c.x));
        if (j < 0.0) {
            // If the line misses the rim, g0..g3 are already set, g4..g9 stay 0, and both weight
            // functions fall back to zero.
            result.rimLineHits = false;
            return result;
        }
        q1x = q2x = e.x;
        q1y = (std::sqrt(j) - k) / 2.0;
        q2y = (-k - std::sqrt(j)) / 2.0;
    } else {
        // Substituting the line y = m(x - e.x) + e.y into the circle gives (1 + m²)x² + b·x + cc =
        // 0.
        const double m = hy / hx;
        const double b = 2.0 * m * e.y - 2.0 * m * m * e.x - 2.0 * m * c.y - 2.0 * c.x;
        const double cc = m * m * e.x * e.x - 2.0 * m * e.x * e.y + 2.0 * m * e.x * c.y + e.y * e.y - 2.0 * e.y * c.y +
                          c.y * c.y + c.x * c.x - radius * radius;
        const double d = b * b - 4.0 * (1.0 + m * m) * cc;
        if (d < 0.0) {
            result.rimLineHits = false;
            return result;
        }
        q1x = (std::sqrt(d) - b) / (2.0 * (1.0 + m * m));
        q2x = (-b - std::sqrt(d)) / (2.0 * (1.0 + m * m));
        q1y = m * (q1x - e.x) + e.y;
        q2y = m * (q2x - e.x) + e.y;
    }
    // Both crossings use dz, so each a reflects the antenna height above the counterpoise.
    const RimCrossing first = rimCrossing(e, q1x, q1y, dz, u);
    const RimCrossing second = rimCrossing(e, q2x, q2y, dz, u);
    g[4] = first.angle;
    g[5] = second.angle;
    g[6] = first.elevationBoundary;
    g[7] = first.shadowBoundary;
    g[8] = second.elevationBoundary;
    g[9] = second.shadowBoundary;
    return result;
}

// Returns true when the point reached by moving from the rim point along u, down to the image
// plane, lies outside the disc of the given radius.
bool AntennaSystem::imageRimVisible(const Vec3& c, double radius, double rimAzimuthDegrees, const Vec3& u)
{
    const double b = rimAzimuthDegrees * kRadiansPerDegree;
    const double rimX = radius * std::cos(b) - c.x;
    const double rimY = radius * std::sin(b) - c.y;
    if (c.z == 0.0)
        return imageRayLeavesRimInPlane(rimX, rimY, radius, u);
    // t = 2 Cz / Uz; a horizontal ray meets the image plane at infinity,
    // outside the disc.
    if (u.z == 0.0)
        return true;
    // Example: with c.z = 1 and u.z = 0.5, t = 4.
    const double t = 2.0 * c.z / u.z;
    return std::hypot(rimX + t * u.x, rimY + t * u.y) > radius;
}

std::unique_ptr<AntennaSystem> makeAntennaSystem(const VorModelInput& input)
{
    const VorParameters& vor = input.vorParameters();
    const Vec3 location{vor.east, vor.north, vor.counterpoiseHeight + vor.groundElevation};
    // nothrow new returns null only when allocation fails. An invalid VOR type still throws from
    // the constructor.
    return std::unique_ptr<AntennaSystem>(new (std::nothrow) AntennaSystem(
        vor.vorType, vor.frequency, location, vor.counterpoiseRadius, vor.antennaHeight, vor.groundElevation));
}

}  // namespace torvane
