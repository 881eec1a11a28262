#pragma once

#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "model/IndexedGeometryQuad.h"

namespace Kelm
{

// The box lengths of a quad p long along its plane's first axis and q along its second: XY (p, q, 0),
// XZ (p, 0, q), YZ (0, p, q). Any other orientation is a programming error and aborts.
Vector quadBoxLengths(QuadOrientation orientation, float p, float q);
// The orientation that lays a quad's XY plane into the plane of the given normal: its X axis along
// the world X axis projected into the plane (along -Z when the normal is along X), columns X, Y and
// the unit normal.
Mat4 quadPlaneOrientation(const Vector& planeNormal);

} // namespace Kelm
