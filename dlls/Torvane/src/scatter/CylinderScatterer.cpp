/*
 * Computes by physical optics the field that a circular cylinder shell scatters from the VOR to an
 * observer; the shell may be whole or a sector, and may be tilted. The constructor turns feet and
 * degrees into metres and radians and builds the frame e1, e2, e3, with e3 as the axis.
 * scatteredField cuts the shell with mesh into an odd number of facets and into slices, both sized
 * by a Fresnel patch. For each facet, facetField lights the chord midpoint, integrates the facet
 * factor along the true arc for every observer pass, and weighs each pass by the slice's sinc
 * through ElementSums. WallSurface supplies the slab reflection of the tabled material, the sign
 * and the factor shared by every element.
 */
#include "scatter/CylinderScatterer.h"

#include "physics/GroundModel.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace torvane {
namespace {

constexpr double kVacuumPermeability = 1.2566370614359173e-6;
constexpr double kVacuumPermittivity = 8.854187817620389e-12;
// The free-space impedance, about 376.7 ohms, used in both Fresnel formulas in wallReflection.
const double kFreeSpaceImpedance = std::sqrt(kVacuumPermeability / kVacuumPermittivity);
// ElementSums divides by the horizontal distance, so a point straight above the VOR gets this
// floor instead of 0.
constexpr double kMinimumHorizontalDistance = 1e-6;
constexpr int kArcQuadratureOrder = 32;
// Below this sin^2 the facet factor takes its normal-incidence limit: the
// limit is off by O(sin), the general form by O(1e-16 / sin^2).
constexpr double kNormalIncidenceSinSquared = 1e-10;

// Relative values plus conductivity in S/m; fromIndex scales the first two by the vacuum
// constants.
struct MaterialRow {
    double relativePermittivity;
    double relativePermeability;
    double conductivity;
};

constexpr std::array<MaterialRow, 11> kMaterials = {{
    {1.0, 2000.0, 2e6},      // Steel
    {1.0, 1.00002, 3.96e7},  // Aluminum
    {10.0, 1.0, 1e-4},       // Concrete
    {10.0, 1.0, 5e-6},       // Brick
    {2.8, 1.0, 1e-14},       // Vinyl
    {6.0, 1.0, 1e-12},       // Glass
    {3.4, 1.0, 0.0051},      // Plexiglas
    {2.1, 1.0, 0.008},       // Wood
    {12.0, 1.0, 0.002},      // Trees
    {10.0, 1.0, 0.002},      // Rock
    {5.0, 1.0, 0.001},       // Soil
}};

// Returns Gamma(1 - P^2)/(1 - Gamma^2 P^2), where P is the one-way passage through the wall. P =
// 0, an opaque wall or no transmitted cosine, gives back Gamma itself.
Complex slabReflection(Complex interfaceReflection, Complex passage)
{
    const Complex passageSquared = passage * passage;
    const Complex denominator = 1.0 - interfaceReflection * interfaceReflection * passageSquared;
    // Only a totally reflecting interface (|Gamma| = 1) over a lossless
    // passage gets here; for every other passage the ratio is then 1.
    if (denominator == 0.0)
        return interfaceReflection;
    return interfaceReflection * (1.0 - passageSquared) / denominator;
}

// G at sin theta = 0, where its general form is 0/0. Approaching normal
// incidence from two perpendicular sides gives two quadratic forms whose mean
// is the limit (they agree, as R-parallel = -R-perpendicular there).
Complex normalIncidenceFacetFactor(const FacetRays& rays, const WallReflection& reflection)
{
    const Vec3& n = rays.normal;
    const Vec3& s = rays.observer;
    const Vec3& hRaw = rays.polarisation;
    // Only the part of h that lies in the wall plane matters. An h along n leaves nothing and
    // gives a factor of 0.
    const Vec3 tangential = hRaw - dot(hRaw, n) * n;
    if (length(tangential) == 0.0)
        return 0.0;
    const Vec3 h = unitVector(tangential);
    const Vec3 m = cross(n, h);
    const double sXh = cross(s, h).z;
    const double sXn = cross(s, n).z;
    const double sDotN = dot(s, n);
    const Complex& rPar = reflection.parallel;
    const Complex& rPerp = reflection.perpendicular;
    const Complex alongH = sXh * (-1.0 - rPar) - (dot(h, s) * sXn - sDotN * sXh) * (rPar - 1.0);
    const Complex acrossH =
        -(s.z * dot(m, s) - m.z) * (-1.0 - rPerp) - (n.z * dot(m, s) - m.z * sDotN) * (rPerp - 1.0);
    return 0.5 * (alongH + acrossH);
}

// Carries everything that arcIntegrand needs through the void pointer of gaussLegendre. The
// pointers refer to locals of facetField, which outlive the integration.
struct ArcContext {
    const CylinderScatterer* cylinder;
    const Illumination* light;
    const ObserverPass* pass;
    Vec3 facetNormal;  // N
    Vec3 tangent;      // T
    double apothem;    // ha
    double omega;
    double waveNumber;
};

// The facet integrand follows the true circular surface, not the chord.
Complex arcIntegrand(double x, const void* context)
{
    const ArcContext& c = *static_cast<const ArcContext*>(context);
    const double a = c.cylinder->radius();
    // x runs over the chord from -halfChord to halfChord, and b is the height of the arc above the
    // axis at x. Because facetAngle stays below pi (see mesh), halfChord < a and b > 0 at every
    // node.
    const double b = std::sqrt(a * a - x * x);
    // Inward normal. It is a unit vector because T is perpendicular to N and x^2 + b^2 = a^2. At x
    // = 0 it is -N.
    const Vec3 n = -1.0 * (x * c.tangent + b * c.facetNormal) / a;
    const Vec3& incidence = c.light->incidence;
    const Vec3& observer = c.pass->direction;
    const double cosTheta = dot(incidence, n);
    // Points that are unlit or turned away from the observer add nothing, so a facet crossing the
    // shadow boundary is integrated only over its lit part.
    if (cosTheta <= 0.0 || dot(observer, n) >= 0.0)
        return 0.0;
    const double sinTheta = sinFromCos(cosTheta);
    const WallReflection reflection = c.cylinder->wallReflection(c.omega, cosTheta, sinTheta);
    const Complex g = facetFactor({n, c.light->polarisation, incidence, observer}, cosTheta, sinTheta, reflection);
    const Vec3 difference = incidence - observer;
    const double phase =
        -c.waveNumber * ((b - c.apothem) * dot(difference, c.facetNormal) + x * dot(difference, c.tangent));
    // a/b turns dx along the chord into arc length, since ds = a dx / b.
    return g * std::polar(1.0, phase) * (a / b);
}

}  // namespace

WallMaterial WallMaterial::fromIndex(int index)
{
    // A negative index wraps to a huge size_t, so it too throws std::out_of_range.
    const MaterialRow& row = kMaterials.at(static_cast<std::size_t>(index));
    return {kVacuumPermittivity * row.relativePermittivity, kVacuumPermeability * row.relativePermeability,
            row.conductivity};
}

WallReflection wallReflection(const WallMaterial& material, double thickness, double omega, double cosIncidence,
                              double sinIncidence)
{
    const double epsilon = material.permittivity;
    const double mu = material.permeability;
    // Lossy permittivity eps(1 - j sigma/(omega eps)), for waves that travel as exp(-jkr). It
    // stays real when the conductivity is 0.
    const Complex complexPermittivity = epsilon * Complex(1.0, -material.conductivity / (omega * epsilon));
    const Complex kappa = std::sqrt(mu * complexPermittivity);
    const Complex wallImpedance = mu / kappa;
    // Snell's law with complex media: sin^2 theta_t = sin^2 theta_i mu0 eps0 / (mu eps_c).
    const Complex sinSquaredTransmitted = sinIncidence * sinIncidence * kVacuumPermeability * kVacuumPermittivity /
                                          (mu * complexPermittivity);
    const Complex cosTransmitted = std::sqrt(1.0 - sinSquaredTransmitted);
    // One-way factor over the slanted path thickness / cos theta_t. When cos theta_t is exactly 0,
    // the factor is set to 0, so slabReflection returns the interface coefficients. The test with
    // eps_r = 1/4 at sin 1/2 checks that case.
    const Complex passage =
        cosTransmitted != 0.0 ? std::exp(-kImaginaryUnit * omega * kappa * thickness / cosTransmitted) : Complex(0.0);
    // Fresnel coefficients written with impedances: wall against free space for the two
    // polarisations.
    const Complex perpendicular = (wallImpedance * cosIncidence - kFreeSpaceImpedance * cosTransmitted) /
                                  (wallImpedance * cosIncidence + kFreeSpaceImpedance * cosTransmitted);
    const Complex parallel = (kFreeSpaceImpedance * cosIncidence - wallImpedance * cosTransmitted) /
                             (kFreeSpaceImpedance * cosIncidence + wallImpedance * cosTransmitted);
    return {slabReflection(perpendicular, passage), slabReflection(parallel, passage)};
}

namespace {

// G before its projection is made a unit one: the A terms project the
// reflected field on s x z, whose length is the cosine of the observer's
// elevation.
Complex unscaledFacetFactor(const FacetRays& rays, double cosTheta, double sinTheta, const WallReflection& reflection)
{
    const Vec3& n = rays.normal;
    const Vec3& h = rays.polarisation;
    const Vec3& i = rays.incidence;
    const Vec3& s = rays.observer;
    const double c = cosTheta;
    // c <= 0 means the incident ray hits the element from behind. s.n >= 0 means the observer is
    // on the unlit side.
    if (c <= 0.0 || dot(s, n) >= 0.0)
        return 0.0;
    // Near normal incidence both the A terms and sin^2 fall to the rounding
    // level of the unit vectors, and their ratio to noise.
    if (sinTheta * sinTheta < kNormalIncidenceSinSquared)
        return normalIncidenceFacetFactor(rays, reflection);
    const double hDotN = dot(h, n);
    const double iDotS = dot(i, s);
    const double sDotN = dot(s, n);
    const double sXn = cross(s, n).z;
    const double sXi = cross(s, i).z;
    const double hDotNxI = dot(h, cross(n, i));
    // a1 and a2 carry the component of h along n and weigh R-parallel. a3 and a4 carry the
    // component along n x i and weigh R-perpendicular.
    const double a1 = (c * sXn - sXi) * hDotN;
    const double a2 = c * hDotN * (iDotS * sXn - sDotN * sXi);
    const double a3 = hDotNxI * (s.z * iDotS - i.z - c * (s.z * sDotN - n.z));
    const double a4 = c * hDotNxI * (n.z * iDotS - i.z * sDotN);
    const Complex& rPar = reflection.parallel;
    const Complex& rPerp = reflection.perpendicular;
    // Here sin^2 >= 1e-10, so the quotient stays clear of the 0/0 that the branch above handles.
    return (a1 * (-1.0 - rPar) + a2 * (rPar - 1.0) + a3 * (-1.0 - rPerp) + a4 * (rPerp - 1.0)) /
           (sinTheta * sinTheta);
}

}  // namespace

Complex facetFactor(const FacetRays& rays, double cosTheta, double sinTheta, const WallReflection& reflection)
{
    // The horizontal field across the scattered ray, not its share at the
    // observer's elevation. Straight up there is no such direction and the
    // projection, 0, stays.
    const double across = std::hypot(rays.observer.x, rays.observer.y);
    const Complex g = unscaledFacetFactor(rays, cosTheta, sinTheta, reflection);
    return across > 0.0 ? g / across : g;
}

Illumination illuminate(const Vec3& f, const AntennaSystem& antennas, const GroundModel& ground)
{
    const IncidentField field = antennas.fieldAt(f, ground);
    const Vec3& a = antennas.position();
    const double zs = field.sourceHeight;
    const double zr = field.reflectingHeight;
    // The horizontal position of the VOR, with the source height reported by fieldAt.
    const double rho = std::max(std::hypot(f.x - a.x, f.y - a.y), kMinimumHorizontalDistance);
    const Vec3 incidence = unitVector({f.x - a.x, f.y - a.y, f.z - zs});
    // Horizontal and at right angles to the horizontal part of the incidence: (x, y) turned by -90
    // degrees.
    const Vec3 polarisation = unitVector({incidence.y, -incidence.x, 0.0});
    // The ground part comes from the source's image and so already lags the
    // direct part by the longer path of its bounce: no further phase.
    return {field.direct, field.reflected, zs, zr, rho, incidence, polarisation};
}

ObserverPasses::ObserverPasses(const Vec3& p, const Vec3& f, double groundElevation, bool groundPlane,
                               const GroundModel& ground, double omega)
{
    // The straight pass always comes first, with weight 1. The ground image can only be the
    // second.
    add(p - f, 1.0);
    if (!groundPlane)
        return;
    // The observer is mirrored in the plane z = groundElevation. Example from the test: p.z = 20,
    // f.z = 6 and zg = 1 give -24.
    const Vec3 toImage{p.x - f.x, p.y - f.y, -(f.z + p.z - 2.0 * groundElevation)};
    const double distance = length(toImage);
    if (distance == 0.0)
        return;
    // The grazing angle is positive for a ray going down. The clamp keeps the ratio inside the
    // domain of asin when rounding pushes it past ±1.
    const double grazing = -std::asin(std::clamp(toImage.z / distance, -1.0, 1.0));
    add(toImage, ground.horizontalReflection(grazing, omega));
}

void ObserverPasses::add(const Vec3& toObserver, Complex reflection)
{
    const double distance = length(toObserver);
    if (distance == 0.0)
        return;
    // There are at most two calls per object, which matches the two slots of passes_. A skipped
    // zero-distance pass leaves the count unchanged.
    passes_[static_cast<std::size_t>(count_++)] = {toObserver / distance, distance, reflection};
}

ElementSums::ElementSums(const Illumination& light, double waveNumber, double extent, const Vec3& axis)
    : light_(light),
      halfPhase_(waveNumber * extent / 2.0),
      axis_(axis),
      reflectedShift_(2.0 * (light.sourceHeight - light.reflectingHeight) * axis.z / light.horizontalDistance)
{
}

void ElementSums::add(Complex term, const Vec3& observer)
{
    const double along = dot(light_.incidence - observer, axis_);
    direct_ += term * sinc(halfPhase_ * along);
    // The ground-reflected incidence arrives steeper, so its along-axis term is offset by
    // reflectedShift_ before the sinc.
    reflected_ += term * sinc(halfPhase_ * (along + reflectedShift_));
}

double sinFromCos(double cosine) { return std::sqrt(std::max(0.0, 1.0 - cosine * cosine)); }

WallSurface::WallSurface(int material, bool negative, bool groundPlane, double groundElevationFeet)
    : material_(WallMaterial::fromIndex(material)),
      sign_(negative ? -1.0 : 1.0),
      groundElevation_(groundElevationFeet * kFootInMetres),
      groundPlane_(groundPlane)
{
}

WallReflection WallSurface::reflection(double omega, double cosIncidence, double sinIncidence) const
{
    return wallReflection(material_, thickness_, omega, cosIncidence, sinIncidence);
}

int pieceCount(double quotient)
{
    // The cap keeps trunc(quotient) + 1 within int. NaN fails the comparison and gives 0, like
    // negatives and infinity. Example: 2.7 gives 3.
    constexpr double kLargestCountable = double(INT_MAX) - 1.0;
    if (!(quotient >= 0.0 && quotient < kLargestCountable))
        return 0;
    return static_cast<int>(quotient) + 1;
}

CylinderScatterer::CylinderScatterer(const Vec3& referenceFeet, double diameterFeet, double heightFeet,
                                     double rotationDegrees, double tiltDegrees, double sectorStartDegrees,
                                     double sectorEndDegrees, int material, bool negative, bool groundPlane,
                                     double groundElevationFeet)
    : Scatterer(kFootInMetres * referenceFeet),
      radius_(diameterFeet * kFootInMetres / 2.0),
      height_(heightFeet * kFootInMetres),
      arcStart_(kPi / 2.0 - sectorEndDegrees * kRadiansPerDegree),
      arcSpan_((sectorEndDegrees - sectorStartDegrees) * kRadiansPerDegree),
      surface_(material, negative, groundPlane, groundElevationFeet)
{
    const double rho = rotationDegrees * kRadiansPerDegree;
    const double tau = tiltDegrees * kRadiansPerDegree;
    // e1 stays horizontal, and e2 and e3 lean with the tilt. The three are orthonormal, and
    // rotation 90 with tilt 30 gives an axis of (0.5, 0, sqrt 3/2).
    e1_ = {std::cos(rho), -std::sin(rho), 0.0};
    e2_ = {std::cos(tau) * std::sin(rho), std::cos(tau) * std::cos(rho), -std::sin(tau)};
    e3_ = {std::sin(tau) * std::sin(rho), std::sin(tau) * std::cos(rho), std::cos(tau)};
    // Equal bearings give the full circle. An end before the start wraps through north.
    if (arcSpan_ <= 0.0)
        arcSpan_ += 2.0 * kPi;
}

WallReflection CylinderScatterer::wallReflection(double omega, double cosIncidence, double sinIncidence) const
{
    return surface_.reflection(omega, cosIncidence, sinIncidence);
}

double CylinderScatterer::sizingDistance(const Vec3& reference) const
{
    return length(position_ - reference) - radius_;
}

CylinderScatterer::Mesh CylinderScatterer::mesh(const Vec3& reference, double wavelength) const
{
    // A reference point within one radius is below the floor as well: the
    // shell round it is cut as at a tenth of a wavelength.
    const double patch = std::sqrt(flooredSizingDistance(reference, wavelength) * wavelength) / 4.0;
    // The floor of arcSpan/pi keeps facetAngle below pi, and so every chord shorter than the
    // diameter. A full circle gets at least 3 facets.
    const int arcPieces = pieceCount(std::max(arcSpan_ * radius_ / patch, arcSpan_ / kPi));
    const int slices = pieceCount(height_ / patch);
    if (arcPieces == 0 || slices == 0)
        return {};
    // Rounded up to odd, so one facet is centred mid-sector. Example: 46 becomes 47.
    return {2 * (arcPieces / 2) + 1, slices};
}

Complex CylinderScatterer::scatteredField(const Vec3& p, const AntennaSystem& antennas,
                                          const GroundModel& ground) const
{
    const double wavelength = antennas.wavelength();
    const Mesh cut = mesh(antennas.position(), wavelength);
    // A mesh that cannot be counted leaves the field at 0.
    if (cut.facets == 0)
        return 0.0;
    const Complex c = surface_.fieldFactor(wavelength);
    const double facetAngle = arcSpan_ / cut.facets;
    const double halfChord = radius_ * std::sin(facetAngle / 2.0);
    const double sliceHeight = height_ / cut.slices;
    Complex result = 0.0;
    for (int i = 0; i < cut.slices; ++i) {
        // The centre of slice i on the axis, at the middle of its height.
        const Vec3 sliceCentre = position_ + ((i + 0.5) * sliceHeight) * e3_;
        for (int j = 0; j < cut.facets; ++j) {
            checkStopRequest();
            // Facet j is centred at arcStart + (j + 0.5)·facetAngle, so the facets together cover
            // the sector exactly.
            const double beta = arcStart_ + (j + 0.5) * facetAngle;
            result += c * facetField(p, sliceCentre, beta, halfChord, sliceHeight, antennas, ground);
        }
    }
    return result;
}

Complex CylinderScatterer::facetField(const Vec3& p, const Vec3& sliceCentre, double beta, double halfChord,
                                      double sliceHeight, const AntennaSystem& antennas,
                                      const GroundModel& ground) const
{
    const Vec3 normal = std::cos(beta) * e1_ + std::sin(beta) * e2_;
    const Vec3 tangent = cross(e3_, normal);
    const double apothem = std::sqrt(std::max(0.0, radius_ * radius_ - halfChord * halfChord));
    // The chord midpoint, one apothem out along the outward normal. It is lit once, and
    // arcIntegrand measures phases from it.
    const Vec3 f = sliceCentre + apothem * normal;
    const Illumination light = illuminate(f, antennas, ground);
    const double omega = antennas.angularFrequency();
    const double k = antennas.waveNumber();
    ElementSums sums(light, k, sliceHeight, e3_);
    for (const ObserverPass& pass : surface_.passes(p, f, ground, omega)) {
        const ArcContext context{this, &light, &pass, normal, tangent, apothem, omega, k};
        const Complex integral = gaussLegendre(arcIntegrand, &context, -halfChord, halfChord, kArcQuadratureOrder);
        // Each pass adds its ground weight × slice height × arc integral × the spherical wave
        // exp(-jkr)/r from the element.
        sums.add(pass.reflection * sliceHeight * integral * std::polar(1.0, -k * pass.distance) / pass.distance,
                 pass.direction);
    }
    return sums.field();
}

}  // namespace torvane
