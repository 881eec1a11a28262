#pragma once

#include "scene/WO.h"

namespace Kelm
{

class IndexedGeometry;

// The DME antenna: a magenta mast inside the outline of its own box; it stands on z = 0.
class WOAntennaDME : public WO
{
public:
    static WOAntennaDME* New(float height);

    void render(const Camera& cam) override;
    void onUpdateWO() override;

    virtual void onCreate(float height);
    // Grows the model's box over the geometry's vertices, taken in the geometry's own frame.
    virtual void addGeometryToBoundingBox(const IndexedGeometry& geometry);

    WO* mast = nullptr;

protected:
    WOAntennaDME() = default;
    using WO::onCreate;
};

} // namespace Kelm
