#pragma once

#include "physics/AntennaSystem.h"
#include "scatter/Scatterer.h"

#include <array>

namespace torvane {

inline constexpr double kFootInMetres = 0.3048;
inline constexpr Complex kImaginaryUnit(0.0, 1.0);

// Every wall (cylinder shell or plate) is 0.1 ft thick, whatever its material.
inline constexpr double kWallThickness = 0.03048;

// Electrical constants of a wall material in SI units.
struct WallMaterial {
    double permittivity = 0.0;
    double permeability = 0.0;
    double conductivity = 0.0;

    // Stored material index 0..10 ("Steel" .. "Soil"); std::out_of_range otherwise.
    static WallMaterial fromIndex(int index);
};

// Reflection coefficients of a wall for the two polarisations.
struct WallReflection {
    Complex perpendicular;
    Complex parallel;
};

// A lossy slab of the given thickness, lit at incidence angle theta.
WallReflection wallReflection(const WallMaterial& material, double thickness, double omega, double cosIncidence,
                              double sinIncidence);

// The directions of one lit surface element.
struct FacetRays {
    Vec3 normal;        // n: points away from the lit side
    Vec3 polarisation;  // h: incident electric field
    Vec3 incidence;     // i: from the source
    Vec3 observer;      // s: towards the observer
};

// Physical-optics facet factor G; zero for an unlit element or one that faces
// away from the observer; its finite limit at normal incidence.
Complex facetFactor(const FacetRays& rays, double cosTheta, double sinTheta, const WallReflection& reflection);

// What a surface element or wire point at F receives from the selected source:
// the ground-reflected part already carries the path difference of its bounce.
struct Illumination {
    Complex direct;
    Complex reflected;
    double sourceHeight = 0.0;      // zs
    double reflectingHeight = 0.0;  // zr
    double horizontalDistance = 0.0;  // from the VOR, at least 1e-6 (also straight above it)
    Vec3 incidence;                   // i
    Vec3 polarisation;  // h, horizontal and across i
};

Illumination illuminate(const Vec3& f, const AntennaSystem& antennas, const GroundModel& ground);

// One way from a surface element to the observer: straight, or, with a ground
// plane, by way of the ground towards the observer's image.
struct ObserverPass {
    Vec3 direction;  // s
    double distance = 0.0;
    Complex reflection;  // 1 for the straight pass
};

class ObserverPasses {
public:
    // A pass whose distance is 0 (the observer on the element itself) has no
    // finite field and is left out.
    ObserverPasses(const Vec3& p, const Vec3& f, double groundElevation, bool groundPlane, const GroundModel& ground,
                   double omega);

    const ObserverPass* begin() const { return passes_.data(); }
    const ObserverPass* end() const { return passes_.data() + count_; }

private:
    void add(const Vec3& toObserver, Complex reflection);

    std::array<ObserverPass, 2> passes_{};
    int count_ = 0;
};

// The sums of one surface element over its passes, with the sinc of its extent
// along `axis` for the direct and the ground-reflected incident field; the
// reflected ray meets the element at a steeper angle, which shifts its phase.
class ElementSums {
public:
    ElementSums(const Illumination& light, double waveNumber, double extent, const Vec3& axis);

    void add(Complex term, const Vec3& observer);
    Complex field() const { return direct_ * light_.direct + reflected_ * light_.reflected; }

private:
    const Illumination& light_;
    double halfPhase_;
    Vec3 axis_;
    double reflectedShift_;
    Complex direct_;
    Complex reflected_;
};

// What a cylinder shell and a plate share: the wall, the sign of a negative
// object, and the ground under it, whose plane flag adds the observer's image.
class WallSurface {
public:
    WallSurface(int material, bool negative, bool groundPlane, double groundElevationFeet);

    WallReflection reflection(double omega, double cosIncidence, double sinIncidence) const;
    ObserverPasses passes(const Vec3& p, const Vec3& f, const GroundModel& ground, double omega) const
    {
        return ObserverPasses(p, f, groundElevation_, groundPlane_, ground, omega);
    }
    // -j sign / (2 lambda), the factor of every element's field: with waves
    // that travel as exp(-jkr), a conductor then gives back the horizontal
    // field across each ray with +1, as its image source would.
    Complex fieldFactor(double wavelength) const { return -kImaginaryUnit * sign_ / (2.0 * wavelength); }
    double sign() const { return sign_; }

private:
    WallMaterial material_;
    double thickness_ = kWallThickness;
    double sign_;
    double groundElevation_;
    bool groundPlane_;
};

// sqrt(1 - cos^2), with 1 - cos^2 clamped at 0 against rounding.
double sinFromCos(double cosine);

// trunc(quotient) + 1 pieces, or 0 when the quotient is not a finite
// non-negative number that an int can count.
int pieceCount(double quotient);

// A circular cylinder shell, whole or a sector, possibly tilted.
class CylinderScatterer : public Scatterer {
public:
    // How the shell is cut: facets around the arc, slices along the axis; both
    // 0 when there is no finite patch length or count.
    struct Mesh {
        int facets = 0;
        int slices = 0;
    };

    // referenceFeet: the centre of the base; lengths in feet, angles in degrees.
    CylinderScatterer(const Vec3& referenceFeet, double diameterFeet, double heightFeet, double rotationDegrees,
                      double tiltDegrees, double sectorStartDegrees, double sectorEndDegrees, int material,
                      bool negative, bool groundPlane, double groundElevationFeet);

    Complex scatteredField(const Vec3& p, const AntennaSystem& antennas, const GroundModel& ground) const override;

    WallReflection wallReflection(double omega, double cosIncidence, double sinIncidence) const;
    // The distance to the base centre less the radius; below 0 when the
    // reference point lies within one radius of it.
    double sizingDistance(const Vec3& reference) const override;
    Mesh mesh(const Vec3& reference, double wavelength) const;

    const Vec3& axis() const { return e3_; }
    double radius() const { return radius_; }
    double height() const { return height_; }
    double arcStart() const { return arcStart_; }
    double arcSpan() const { return arcSpan_; }
    double sign() const { return surface_.sign(); }

private:
    Complex facetField(const Vec3& p, const Vec3& sliceCentre, double beta, double halfChord, double sliceHeight,
                       const AntennaSystem& antennas, const GroundModel& ground) const;

    Vec3 e1_;
    Vec3 e2_;
    Vec3 e3_;
    double radius_;
    double height_;
    double arcStart_;
    double arcSpan_;
    WallSurface surface_;
};

}  // namespace torvane
