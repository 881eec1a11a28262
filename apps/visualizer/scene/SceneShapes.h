#pragma once

#include "gl/kelmColor4ub.h"
#include "model/IndexedGeometryQuad.h"

#include <cstdint>
#include <string>

namespace Kelm
{

class WO;

// Plain world objects carrying the engine's quad, raw-quad and grid-line models, built from the same
// arguments as those models' factories.
struct SceneShapes
{
    // A textured quad in an axis plane: width along the plane's first axis, height along its second.
    static WO* texturedQuad(QuadOrientation orientation, const std::string& texturePath, float width, float height);
    // Quads of four corners each (x, y, z per corner), filled and outlined.
    static WO* rawQuads(const float* corners, std::uint32_t quadCount);
    // Lines every spacing over the lengths from the object's origin along +x and +y; never culled.
    static WO* gridLines(float lengthX, float spacingX, float lengthY, float spacingY, const kelmColor4ub& colour);
};

} // namespace Kelm
