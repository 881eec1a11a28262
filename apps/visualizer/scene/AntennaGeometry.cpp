/*
 * Static helpers for the antenna arrays: byte colours scaled to floats, the glide-path rotation
 * and the far end it gives, a bounding box grown over a geometry's vertex list, and lighting
 * turned off on contexts older than GL 3.2.
 */
#include "scene/AntennaGeometry.h"

#include <GL/glew.h>

#include "gl/ManagerOpenGLState.h"
#include "model/BoundingBox.h"
#include "model/IndexedGeometry.h"

namespace Kelm
{

namespace
{
constexpr float degToRad = 0.017453292f;
} // namespace

kelmColor4f AntennaGeometry::colorOver256(const kelmColor4ub& c)
{
    return kelmColor4f(c.r / 256.0f, c.g / 256.0f, c.b / 256.0f, c.a / 256.0f);
}

Mat4 AntennaGeometry::glidePathOrientation(float arrayRotationDeg, float glidePathAngleDeg)
{
    Mat4 m;
    Mat4::rotate(Vector(0, -1, 0), glidePathAngleDeg * degToRad, m);
    Mat4::rotate(Vector(0, 0, 1), arrayRotationDeg * degToRad, m);
    return m;
}

Vector AntennaGeometry::glidePathFarEnd(const Vector& nearEnd, float distance, float arrayRotationDeg,
                                        float glidePathAngleDeg)
{
    const Mat4 m = glidePathOrientation(arrayRotationDeg, glidePathAngleDeg);
    // Only the first column matters for (distance, 0, 0).
    return nearEnd + Vector(m.at(0, 0), m.at(0, 1), m.at(0, 2)) * distance;
}

void AntennaGeometry::addGeometryToBoundingBox(BoundingBox& box, const IndexedGeometry& geometry)
{
    const std::vector<float>& v = geometry.getVertices();
    // Vertices are packed as x, y, z triples. The i + 2 < size test drops a trailing partial
    // triple, and an empty list leaves the box unchanged apart from the dirty mark.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3)
        box.expandToInclude(Vector(v[i], v[i + 1], v[i + 2]));
    box.markDirty();
}

void AntennaGeometry::switchOffFixedFunctionLighting()
{
    if (!ManagerOpenGLState::isGL32OrGreater())
        glDisable(GL_LIGHTING);
}

} // namespace Kelm
