/*
 * Builds quad world objects: each factory allocates an object and runs one onCreate form, and
 * every form gives setModel a new quad model whose parent is this object. Only the plane form
 * keeps more state: the plane's normal scaled to unit length, and the plane's coefficient as the
 * offset.
 */
#include "scene/WOQuad.h"

#include "gl/Tex.h"
#include "math/KelmGeometryPlane.h"
#include "model/MGLQuad.h"

namespace Kelm
{

WOQuad* WOQuad::New(const std::string& texturePath, float width, float height)
{
    auto* wo = new WOQuad();
    wo->onCreate(texturePath, width, height);
    return wo;
}

WOQuad* WOQuad::New(QuadOrientation orientation, const std::string& texturePath, float width, float height)
{
    auto* wo = new WOQuad();
    wo->onCreate(orientation, texturePath, width, height);
    return wo;
}

void WOQuad::onCreate(QuadOrientation orientation, float width, float height, const Vector& color, bool useTexCoords,
                      bool useNormals, bool useColors)
{
    setModel(new MGLQuad(this, orientation, width, height, color, useTexCoords, useNormals, useColors));
}

void WOQuad::onCreate(const KelmGeometryPlane& plane, float width, float height)
{
    setModel(new MGLQuad(this, plane, width, height));
    const Vector& n = plane.getNormal();
    const float length = n.magnitude();
    // For example (0, 3, 4), 5 long, is stored as (0, 0.6, 0.8); the 1e-5 floor keeps a near-zero
    // length out of the division.
    planeNormal = length >= 1e-5f ? n / length : n;
    planeOffset = plane.getCoefficient();
}

void WOQuad::onCreate(QuadOrientation orientation, const Tex& texture, float width, float height)
{
    setModel(new MGLQuad(this, orientation, texture, width, height));
}

void WOQuad::onCreate(QuadOrientation orientation, const std::string& texturePath, float width, float height)
{
    setModel(new MGLQuad(this, orientation, texturePath, width, height, {1, 1, 1}, true, true, false));
}

void WOQuad::onCreate(const std::string& texturePath, float width, float height)
{
    setModel(new MGLQuad(this, texturePath, width, height));
}

} // namespace Kelm
