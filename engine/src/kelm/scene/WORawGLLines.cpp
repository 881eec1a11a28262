/*
 * Each onCreate form passes its points, optional colours and count to the raw line-segment model's
 * factory, with this object as parent, and hands the result to setModel.
 */
#include "scene/WORawGLLines.h"

#include "model/MGLRawGLLines.h"

namespace Kelm
{

WORawGLLines* WORawGLLines::New(const float* points, unsigned count)
{
    auto* wo = new WORawGLLines();
    wo->onCreate(points, count);
    return wo;
}

void WORawGLLines::onCreate(const Vector* points, const Vector* colors, unsigned count)
{
    setModel(MGLRawGLLines::New(this, points, colors, count));
}

void WORawGLLines::onCreate(const float* points, unsigned count) { setModel(MGLRawGLLines::New(this, points, count)); }

} // namespace Kelm
