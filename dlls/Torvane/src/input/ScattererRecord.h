#pragma once

namespace torvane {

enum class ScattererKind : int { Plate = 0, Cylinder = 1, Wire = 2 };

// One included scatterer, in the units of the record file (feet, degrees).
struct ScattererRecord {
    ScattererKind kind = ScattererKind::Plate;
    double range = 0.0;
    double azimuth = 0.0;
    double groundElevation = 0.0;
    double baseHeight = 0.0;
    double lengthOrDiameter = 0.0;
    double heightOrDiameter = 0.0;
    double sectorStart = 0.0;
    double sectorEnd = 0.0;
    double rotation = 0.0;
    double tilt = 0.0;
    int material = 0;  // 0..10, the input's 1..11 less one; 0 for wires
    bool negative = false;
    bool groundPlane = false;
};

// A scatterer as the record file states it, before it is checked and stored.
struct ScattererInput {
    int iType = 0;  // 1 rectangle, 2 negative rectangle, 3 cylinder, 4 negative cylinder, 6 wire
    double range = 0.0;
    double azimuth = 0.0;
    double baseHeight = 0.0;
    double lengthOrDiameter = 0.0;
    double heightOrDiameter = 0.0;
    double sectorStart = 0.0;
    double sectorEnd = 0.0;
    double rotation = 0.0;
    double tilt = 0.0;
    int materialIndex = 0;  // the input's material less one
    double groundElevation = 0.0;
    int groundPlaneFlag = 0;
};

}  // namespace torvane
