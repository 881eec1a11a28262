#include "model/MGLRawPolyline.h"

namespace Kelm
{

kelmColor4ub rawLineColor(const Vector& rgb) { return kelmColor4ub(rgb.x, rgb.y, rgb.z, 1.0f); }

} // namespace Kelm
