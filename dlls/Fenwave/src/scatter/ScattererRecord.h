#pragma once
// One plate (SP) or wire (SW) as the deck describes it, in feet and radians.
// A run reuses one record: fields a command does not set keep their values.
#include "fields/IlsTypes.h"

namespace fenwave {

struct ScattererRecord {
    Vec3 end1;
    Vec3 end2;                      // a plate's z equals end1's: its bottom edge
    double horizontalLength = 0.0;
    double plateHeight = 0.0;       // plates
    double wireLength = 0.0;        // wires, end to end in three dimensions
    double wireRadius = 0.0;        // wires
    double azimuth = 0.0;           // of the direction from end 1 to end 2
    double tilt = 0.0;              // plates: lean; wires: angle from the vertical
    double permeability = 0.0;      // plates, H/m
    double permittivity = 0.0;      // plates, F/m
    double conductivity = 0.0;      // plates, S/m
    int signCode = 0;               // 2 skips; 1 subtracts a plate's field
    int facingOverride = 0;         // plates: also compute points behind the plate
};

} // namespace fenwave
