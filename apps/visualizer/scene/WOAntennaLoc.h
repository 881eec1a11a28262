#pragma once

#include "gl/kelmColor4ub.h"
#include "scene/WO.h"

#include <vector>

namespace Kelm
{

// A localizer antenna array: a vertical mast per element with its top-view symbol above it, a
// backing plate across the row and a red course line leaving the array's middle along +x. Children,
// in order: the masts, the symbols, the far and the centre end of the line (hidden), the plate
// (label "Cross"), the line.
class WOAntennaLoc : public WO
{
public:
    // positions: x, y, z per element relative to the array (a trailing partial triple is ignored);
    // height: the element height. The array stands at the origin until moved.
    static WOAntennaLoc* New(const std::vector<float>& positions, float height);

    void render(const Camera& cam) override;
    // The line's ends never show.
    void onUpdateWO() override;
    virtual void onCreate(const std::vector<float>& positions, float height);

    // Masts and plate; each byte over 256.
    void setColor(const kelmColor4ub& c);
    void setLineColor(const kelmColor4ub& c);
    // Rebuilds the array at the new height with the same element positions and the builder's colours.
    void setMainHeight(float height);

    int elementCount = 0;
    WO* farMarker = nullptr;
    WO* centreMarker = nullptr;

protected:
    WOAntennaLoc() = default;
    using WO::onCreate;

private:
    void buildArray(const std::vector<float>& positions, float height);
    // Each symbol drops its picture's white through a shader of its own.
    static void giveSymbolItsShader(WO& symbol);
    void addChild(WO* child, bool lock);
};

} // namespace Kelm
