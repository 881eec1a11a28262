#pragma once

#include "Numerics.h"
#include "Vec3.h"

namespace torvane {

class AntennaSystem;
class GroundModel;

// Base of the plate, cylinder and wire scatterers: made from one record,
// asked once for its field at one observation point, then destroyed.
class Scatterer {
public:
    explicit Scatterer(const Vec3& position) : position_(position) {}
    virtual ~Scatterer() = default;
    Scatterer(const Scatterer&) = delete;
    Scatterer& operator=(const Scatterer&) = delete;

    // The field scattered towards observation point p (metres) by the
    // antenna system's selected source.
    virtual Complex scatteredField(const Vec3& p, const AntennaSystem& antennas, const GroundModel& ground) const = 0;

    const Vec3& position() const { return position_; }

protected:
    Vec3 position_;  // metres
};

}  // namespace torvane
