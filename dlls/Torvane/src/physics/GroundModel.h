#pragma once

#include "physics/Numerics.h"

#include <memory>

namespace torvane {

class VorModelInput;

// The earth under the site: reflection coefficient by ground type 0..7.
class GroundModel {
public:
    explicit GroundModel(int groundType);

    int groundType() const { return groundType_; }
    double conductivity() const { return conductivity_; }
    double relativePermittivity() const { return relativePermittivity_; }
    double permittivity() const { return permittivity_; }

    // Horizontal polarisation, grazing angle psi in radians above the
    // horizontal, angular frequency omega in rad/s.
    Complex horizontalReflection(double psi, double omega) const;

private:
    int groundType_;
    double conductivity_;
    double relativePermittivity_;
    double permittivity_;
};

std::unique_ptr<GroundModel> makeGround(const VorModelInput& input);

}  // namespace torvane
