#pragma once

#include "math/VectorT.h"

namespace Kelm
{

// One point of a flight-path ribbon.
struct TrackingRibbonSample
{
    TrackingRibbonSample(const Vector& position, const Vector& secondVector, float rollDeg)
        : position(position), secondVector(secondVector), rollDeg(rollDeg)
    {
    }

    Vector position; // world metres
    // Carried with the sample; the ribbon does not read it.
    Vector secondVector;
    // Rotation of the strip about the path at this point.
    float rollDeg = 0;
};

} // namespace Kelm
