/*
 * Turns a plate given in feet and degrees into metres and a unit frame, then sums its scattered
 * field over a grid of patches. scatteredField gets the grid from mesh, which sizes patches from
 * the floored sizing distance and the wavelength. It passes each patch centre to patchField, which
 * lights the patch, takes the wall reflection from surface_ and adds one term per observer pass.
 * The bottom-edge ends c1_ and c2_ anchor both the grid and nearestCornerDistance.
 */
#include "scatter/PlateScatterer.h"

#include <algorithm>
#include <cmath>

namespace torvane {
PlateScatterer::PlateScatterer(const Vec3& referenceFeet, double lengthFeet, double heightFeet, double rotationDegrees,
                               double tiltDegrees, int material, bool negative, bool groundPlane,
                               double groundElevationFeet)
    : Scatterer(kFootInMetres * referenceFeet),
      length_(lengthFeet * kFootInMetres),
      height_(heightFeet * kFootInMetres),
      surface_(material, negative, groundPlane, groundElevationFeet)
{
    const double rho = rotationDegrees * kRadiansPerDegree;
    const double tau = tiltDegrees * kRadiansPerDegree;
    // At rotation 0 and tilt 0 this gives edge (0,-1,0), normal (1,0,0) and up (0,0,1); for any
    // angles up × edge equals normal, so the three stay a right-handed unit frame.
    edge_ = {-std::sin(rho), -std::cos(rho), 0.0};
    normal_ = {std::cos(tau) * std::cos(rho), -std::cos(tau) * std::sin(rho), -std::sin(tau)};
    up_ = {std::sin(tau) * std::cos(rho), -std::sin(tau) * std::sin(rho), std::cos(tau)};
    // The ends of the bottom edge lie half a length either side of position_.
    c1_ = position_ - (length_ / 2.0) * edge_;
    c2_ = position_ + (length_ / 2.0) * edge_;
}

WallReflection PlateScatterer::wallReflection(double omega, double cosIncidence, double sinIncidence) const
{
    return surface_.reflection(omega, cosIncidence, sinIncidence);
}

double PlateScatterer::nearestCornerDistance(const Vec3& a) const
{
    return std::min({length(position_ - a), length(c1_ - a), length(c2_ - a)});
}

PlateScatterer::Mesh PlateScatterer::mesh(const Vec3& reference, double wavelength) const
{
    // Patch side is sqrt(d·λ)/2.5, e.g. sqrt(0.265303 × 2.65303)/2.5 ≈ 0.3356 m.
    const double patch = std::sqrt(flooredSizingDistance(reference, wavelength) * wavelength) / 2.5;
    const int alongEdge = pieceCount(length_ / patch);
    const int up = pieceCount(height_ / patch);
    // Both counts become 0 together, so the single check in scatteredField is enough and the
    // divisions by the counts never see zero.
    if (alongEdge == 0 || up == 0)
        return {};
    return {alongEdge, up};
}

Complex PlateScatterer::scatteredField(const Vec3& p, const AntennaSystem& antennas, const GroundModel& ground) const
{
    const double wavelength = antennas.wavelength();
    const Mesh cut = mesh(antennas.position(), wavelength);
    if (cut.alongEdge == 0)
        return 0.0;
    const Complex c = surface_.fieldFactor(wavelength);
    const double width = length_ / cut.alongEdge;
    const double height = height_ / cut.up;
    Complex result = 0.0;
    for (int i = 0; i < cut.up; ++i) {
        for (int j = 0; j < cut.alongEdge; ++j) {
            checkStopRequest();
            // The centre lies (j+0.5) widths along the edge and (i+0.5) heights up from c1_.
            const Vec3 centre = c1_ + ((j + 0.5) * width) * edge_ + ((i + 0.5) * height) * up_;
            result += c * patchField(p, centre, width, height, antennas, ground);
        }
    }
    return result;
}

Complex PlateScatterer::patchField(const Vec3& p, const Vec3& centre, double width, double height,
                                   const AntennaSystem& antennas, const GroundModel& ground) const
{
    const Illumination light = illuminate(centre, antennas, ground);
    const double omega = antennas.angularFrequency();
    const double k = antennas.waveNumber();
    const double cosTheta = dot(light.incidence, normal_);
    const double sinTheta = sinFromCos(cosTheta);
    // Worked out once per patch and shared by every observer pass.
    const WallReflection reflection = wallReflection(omega, cosTheta, sinTheta);
    ElementSums sums(light, k, height, up_);
    for (const ObserverPass& pass : surface_.passes(p, centre, ground, omega)) {
        // Only the width gets this sinc factor; height and up_ go to ElementSums.
        const double across = sinc(k * width / 2.0 * dot(light.incidence - pass.direction, edge_)) * width * height;
        const Complex g =
            facetFactor({normal_, light.polarisation, light.incidence, pass.direction}, cosTheta, sinTheta, reflection);
        // Each pass adds a spherical wave exp(-jkr)/r, scaled by that pass's own reflection.
        sums.add(g * across * pass.reflection * std::polar(1.0, -k * pass.distance) / pass.distance, pass.direction);
    }
    return sums.field();
}

}  // namespace torvane
