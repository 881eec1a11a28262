/*
 * Makes independent line segments. Each factory creates the model and then calls the virtual
 * onCreate, so a subclass's override runs. onCreate builds the mesh as GL_LINES through
 * buildLines. The float form repacks every three floats into one Vector and passes no colours.
 */
#include "model/MGLRawGLLines.h"

#include <vector>

namespace Kelm
{

MGLRawGLLines* MGLRawGLLines::New(WO* parent, const Vector* points, const Vector* colors, unsigned count)
{
    auto* model = new MGLRawGLLines(parent);
    model->onCreate(points, colors, count);
    return model;
}

MGLRawGLLines* MGLRawGLLines::New(WO* parent, const float* points, unsigned count)
{
    auto* model = new MGLRawGLLines(parent);
    model->onCreate(points, count);
    return model;
}

void MGLRawGLLines::onCreate(const Vector* points, const Vector* colors, unsigned count)
{
    buildLines(points, colors, count, GL_LINES);
}

// count is a number of points, so 3 * count floats are read. The temporary vector only needs to
// live until buildLines has copied the points.
void MGLRawGLLines::onCreate(const float* points, unsigned count)
{
    std::vector<Vector> vectors;
    vectors.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        vectors.emplace_back(points[3 * i], points[3 * i + 1], points[3 * i + 2]);
    onCreate(vectors.data(), nullptr, count);
}

} // namespace Kelm
