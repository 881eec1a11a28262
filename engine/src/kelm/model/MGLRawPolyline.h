#pragma once

#include "gl/kelmColor4ub.h"
#include "math/VectorT.h"

namespace Kelm
{

// A colour given as red, green and blue from 0 to 1 in x, y and z: each times 255, truncated, opaque.
kelmColor4ub rawLineColor(const Vector& rgb);

} // namespace Kelm
