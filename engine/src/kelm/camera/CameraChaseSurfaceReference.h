#pragma once

#include "math/VectorT.h"

namespace Kelm
{

// A ground surface over the WGS 84 ellipsoid that a chasing camera keeps above. Positions are
// geodetic: latitude and longitude in degrees, height in metres.
class CameraChaseSurfaceReference
{
public:
    virtual ~CameraChaseSurfaceReference();

    virtual bool covers(const VectorT<double>& geodetic) const = 0;
    // The surface's height above the ellipsoid at the position's latitude and longitude.
    virtual double getSurfaceHeight(const VectorT<double>& geodetic) const = 0;
};

} // namespace Kelm
