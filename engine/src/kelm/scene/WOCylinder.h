#pragma once

#include "scene/WO.h"

namespace Kelm
{

// A capped cylinder or cone frustum along the object's z axis, on a cylinder model.
class WOCylinder : public WO
{
public:
    static WOCylinder* New(float radiusTop, float radiusBase, float height, int slices, int stacks, bool useNormals,
                           bool useTexCoords);

protected:
    WOCylinder() = default;
    using WO::onCreate;
    virtual void onCreate(float radiusTop, float radiusBase, float height, int slices, int stacks, bool useNormals,
                          bool useTexCoords);
};

} // namespace Kelm
