/*
 * Builds the scatterer for one stored record, of the record's kind and placed from its range,
 * azimuth and heights; the caller owns it, and an index outside the records gives nullptr.
 */
#include "scatter/CylinderScatterer.h"
#include "scatter/PlateScatterer.h"
#include "input/VorModelInput.h"
#include "scatter/WireScatterer.h"

#include <cmath>
#include <new>

namespace torvane {

std::unique_ptr<Scatterer> VorModelInput::makeScatterer(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= scatterers_.size())
        return nullptr;
    const ScattererRecord& r = scatterers_[static_cast<std::size_t>(index)];
    // Bearing clockwise from north to angle from +x: azimuth 90 gives angle 0, range along +x;
    // azimuth 0 gives +y.
    const double angle = (90.0 - r.azimuth) * kPi / 180.0;
    // Still in feet; the constructors convert to metres.
    const Vec3 positionFeet{r.range * std::cos(angle), r.range * std::sin(angle), r.baseHeight + r.groundElevation};
    switch (r.kind) {
    case ScattererKind::Plate:
        // With nothrow, a failed allocation returns an empty pointer instead of throwing.
        return std::unique_ptr<Scatterer>(new (std::nothrow) PlateScatterer(
            positionFeet, r.lengthOrDiameter, r.heightOrDiameter, r.rotation, r.tilt, r.material, r.negative,
            r.groundPlane, r.groundElevation));
    case ScattererKind::Cylinder:
        return std::unique_ptr<Scatterer>(new (std::nothrow) CylinderScatterer(
            positionFeet, r.lengthOrDiameter, r.heightOrDiameter, r.rotation, r.tilt, r.sectorStart, r.sectorEnd,
            r.material, r.negative, r.groundPlane, r.groundElevation));
    case ScattererKind::Wire:
        break;
    }
    return std::unique_ptr<Scatterer>(new (std::nothrow) WireScatterer(
        positionFeet, r.lengthOrDiameter, r.heightOrDiameter, r.rotation, r.tilt, r.groundPlane, r.groundElevation));
}

}  // namespace torvane
