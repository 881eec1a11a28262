/*
 * Builds primitive-shape objects with frustum culling off. Each gets an MGLPrimitiveShape, made
 * either from a shape type and its parameters or from lists of line points and colours.
 */
#include "scene/WOPrimitiveShape.h"

#include <utility>

namespace Kelm
{

WOPrimitiveShape::WOPrimitiveShape() { useFrustumCulling = false; }

WOPrimitiveShape* WOPrimitiveShape::New(PRIMITIVE_SHAPE_TYPE type, const std::vector<float>& parameters)
{
    auto* wo = new WOPrimitiveShape();
    wo->onCreate(type, parameters);
    return wo;
}

void WOPrimitiveShape::onCreate(std::vector<Vector> lines, std::vector<kelmColor4ub> colors)
{
    setModel(MGLPrimitiveShape::New(this, &lines, &colors));
}

void WOPrimitiveShape::onCreate(PRIMITIVE_SHAPE_TYPE type, std::vector<float> parameters)
{
    setModel(MGLPrimitiveShape::New(this, type, std::move(parameters)));
}

} // namespace Kelm
