#pragma once

#include "scatter/CylinderScatterer.h"

namespace torvane {

// A thin straight conductor: the incident field along the wire drives a
// current that radiates together with its image in the ground.
class WireScatterer : public Scatterer {
public:
    // Wires longer than this carry no standing-wave end terms.
    static constexpr double kLongWireFeet = 200.0;

    // referenceFeet: the centre of the wire; lengths in feet, angles in degrees.
    // The ground plane flag is kept but unused: the ground image is always there.
    WireScatterer(const Vec3& referenceFeet, double lengthFeet, double diameterFeet, double rotationDegrees,
                  double tiltDegrees, bool groundPlane, double groundElevationFeet);

    Complex scatteredField(const Vec3& p, const AntennaSystem& antennas, const GroundModel& ground) const override;

    // Distance from a to the nearest of the centre and the two ends.
    double nearestPointDistance(const Vec3& a) const;
    double sizingDistance(const Vec3& reference) const override { return nearestPointDistance(reference); }
    // 0 when there is no finite segment length or count.
    int segmentCount(const Vec3& reference, double wavelength) const;

    // Q of the standing wave fed by the end fields, for J = s . w; the
    // observer on the wire's axis (J = +-1) takes the limit.
    static Complex endDriveFactor(double j, double waveNumber, double segmentLength, double wireLength);

    const Vec3& firstEnd() const { return e1_; }
    const Vec3& secondEnd() const { return e2_; }
    const Vec3& direction() const { return along_; }
    const Vec3& across() const { return across_; }
    bool isLong() const { return long_; }

private:
    struct EndFields {
        Complex first;
        Complex second;
    };

    EndFields endFields(const AntennaSystem& antennas, const GroundModel& ground) const;
    Complex segmentField(const Vec3& p, const Vec3& centre, double segmentLength, const EndFields& ends,
                         const AntennaSystem& antennas, const GroundModel& ground) const;

    Vec3 e1_;
    Vec3 e2_;
    Vec3 along_;   // w
    Vec3 across_;  // g
    double length_;
    double radius_;
    double groundElevation_;
    bool groundPlane_;
    bool long_;
};

}  // namespace torvane
