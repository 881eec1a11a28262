/*
 * Both factories allocate an object and run the matching onCreate. That form builds the raw
 * polyline model through its factory, with this object as parent and the arguments unchanged, and
 * passes the model to setModel.
 */
#include "scene/WORawPolyline.h"

#include "model/MGLRawPolyline.h"

namespace Kelm
{

WORawPolyline* WORawPolyline::New(const Vector* points, const Vector* colors, unsigned count)
{
    auto* wo = new WORawPolyline();
    wo->onCreate(points, colors, count);
    return wo;
}

WORawPolyline* WORawPolyline::New(const Vector* points, unsigned count)
{
    auto* wo = new WORawPolyline();
    wo->onCreate(points, count);
    return wo;
}

void WORawPolyline::onCreate(const Vector* points, const Vector* colors, unsigned count)
{
    setModel(MGLRawPolyline::New(this, points, colors, count));
}

void WORawPolyline::onCreate(const Vector* points, unsigned count) { setModel(MGLRawPolyline::New(this, points, count)); }

} // namespace Kelm
