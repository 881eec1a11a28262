#pragma once

#include "gl/kelmColor4ub.h"
#include "scene/WOGrid.h"

namespace Kelm
{

// A regular grid of lines in the object's XY plane, of one colour and line width.
class WOGridLinesRegular2D : public WOGrid
{
public:
    static WOGridLinesRegular2D* New(float lengthX, float spacingX, float lengthY, float spacingY,
                                     const kelmColor4ub* color);

    // The model's own line width; without a model the setter says so and the getter gives 0.
    virtual void setGlLineWidth(float width);
    virtual float getGlLineWidth() const;

protected:
    WOGridLinesRegular2D() = default;
    using WOGrid::onCreate;
    virtual void onCreate(float lengthX, float spacingX, float lengthY, float spacingY, const kelmColor4ub* color);
};

} // namespace Kelm
