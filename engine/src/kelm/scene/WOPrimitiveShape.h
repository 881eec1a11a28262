#pragma once

#include "gl/kelmColor4ub.h"
#include "model/MGLPrimitiveShape.h"
#include "scene/WO.h"

#include <vector>

namespace Kelm
{

// A box, cylinder, sphere or rectangular prism on a primitive-shape model; drawn even outside the
// camera's frustum.
class WOPrimitiveShape : public WO
{
public:
    static WOPrimitiveShape* New(PRIMITIVE_SHAPE_TYPE type, const std::vector<float>& parameters);

protected:
    WOPrimitiveShape();
    using WO::onCreate;
    // The line form, for kinds built on this one.
    virtual void onCreate(std::vector<Vector> lines, std::vector<kelmColor4ub> colors);
    virtual void onCreate(PRIMITIVE_SHAPE_TYPE type, std::vector<float> parameters);
};

} // namespace Kelm
