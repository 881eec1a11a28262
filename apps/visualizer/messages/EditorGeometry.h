#pragma once

#include <vector>

namespace Kelm
{

class WO;

// Raw geometry the editor drops into the scene, built from its float lists.

// A polyline through the n/3 points of the floats (x, y, z each; left-over floats ignored),
// orange and of the line width.
WO* newOrangePolyline(const std::vector<float>& xyz, float lineWidth);
// Plates of 12 floats each (four corners); left-over floats ignored.
WO* newRawPlates(const std::vector<float>& corners);
// Plates dropped 100 above the origin into the view's world.
void dropRawPlates(const std::vector<float>& corners);

} // namespace Kelm
