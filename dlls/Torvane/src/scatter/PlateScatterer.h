#pragma once

#include "scatter/CylinderScatterer.h"

namespace torvane {

// A flat rectangular wall that reflects from its front face only, the side
// opposite to its normal.
class PlateScatterer : public Scatterer {
public:
    // How the plate is cut into patches: along the bottom edge and up the
    // plate; both 0 when there is no finite patch length or count.
    struct Mesh {
        int alongEdge = 0;
        int up = 0;
    };

    // referenceFeet: the midpoint of the bottom edge; lengths in feet, angles in degrees.
    PlateScatterer(const Vec3& referenceFeet, double lengthFeet, double heightFeet, double rotationDegrees,
                   double tiltDegrees, int material, bool negative, bool groundPlane, double groundElevationFeet);

    Complex scatteredField(const Vec3& p, const AntennaSystem& antennas, const GroundModel& ground) const override;

    WallReflection wallReflection(double omega, double cosIncidence, double sinIncidence) const;
    // Distance from a to the nearest of the bottom edge's midpoint and ends.
    double nearestCornerDistance(const Vec3& a) const;
    double sizingDistance(const Vec3& reference) const override { return nearestCornerDistance(reference); }
    Mesh mesh(const Vec3& reference, double wavelength) const;

    const Vec3& firstCorner() const { return c1_; }
    const Vec3& secondCorner() const { return c2_; }
    const Vec3& normal() const { return normal_; }
    const Vec3& edgeDirection() const { return edge_; }
    const Vec3& upDirection() const { return up_; }
    double edgeLength() const { return length_; }
    double height() const { return height_; }
    double sign() const { return surface_.sign(); }

private:
    Complex patchField(const Vec3& p, const Vec3& centre, double width, double height, const AntennaSystem& antennas,
                       const GroundModel& ground) const;

    Vec3 c1_;
    Vec3 c2_;
    Vec3 normal_;
    Vec3 edge_;
    Vec3 up_;
    double length_;
    double height_;
    WallSurface surface_;
};

}  // namespace torvane
