#pragma once

#include "gl/kelmColor4f.h"
#include "gl/kelmColor4ub.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"

namespace Kelm
{

class BoundingBox;
class IndexedGeometry;

// Arithmetic the antenna arrays share with their editor messages.
struct AntennaGeometry
{
    // The arrays' recolouring divides each byte by 256, so 255 gives 0.99609375, not 1.
    static kelmColor4f colorOver256(const kelmColor4ub& c);
    // Orientation of the glide-path beam: raised by the glide-path angle about -y, then turned by the
    // array rotation about +z (degrees).
    static Mat4 glidePathOrientation(float arrayRotationDeg, float glidePathAngleDeg);
    // Where the beam's far end goes: the near end plus the orientation applied to (distance, 0, 0).
    static Vector glidePathFarEnd(const Vector& nearEnd, float distance, float arrayRotationDeg,
                                  float glidePathAngleDeg);
    // Grows the box over every vertex of the geometry, taken in the geometry's own frame (the part's
    // position is not added), and marks it for rebuild.
    static void addGeometryToBoundingBox(BoundingBox& box, const IndexedGeometry& geometry);
    // The antennas draw unlit on the fixed-function path, in their skins' colours; lighting is left off.
    static void switchOffFixedFunctionLighting();
};

} // namespace Kelm
