/*
 * Makes a single line strip. Each factory creates the model and then calls the virtual onCreate,
 * which builds a GL_LINE_STRIP mesh through buildLines; the colourless form passes null colours.
 */
#include "model/MGLRawPolyline.h"

namespace Kelm
{

MGLRawPolyline* MGLRawPolyline::New(WO* parent, const Vector* points, const Vector* colors, unsigned count)
{
    auto* model = new MGLRawPolyline(parent);
    model->onCreate(points, colors, count);
    return model;
}

MGLRawPolyline* MGLRawPolyline::New(WO* parent, const Vector* points, unsigned count)
{
    auto* model = new MGLRawPolyline(parent);
    model->onCreate(points, count);
    return model;
}

void MGLRawPolyline::onCreate(const Vector* points, const Vector* colors, unsigned count)
{
    // A strip joins consecutive points, so n points give n - 1 segments; 4 points give 3.
    buildLines(points, colors, count, GL_LINE_STRIP);
}

void MGLRawPolyline::onCreate(const Vector* points, unsigned count) { onCreate(points, nullptr, count); }

} // namespace Kelm
