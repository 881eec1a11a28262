#pragma once

#include "model/IndexedGeometryQuad.h"
#include "scene/WO.h"

#include <string>

namespace Kelm
{

class KelmGeometryPlane;
class Tex;

// A quad on a quad model: textured, coloured, or laid into a plane, whose unit normal and offset it
// keeps.
class WOQuad : public WO
{
public:
    // Textured, in the XY plane.
    static WOQuad* New(const std::string& texturePath, float width, float height);
    // Textured with normals, white, in the orientation's plane.
    static WOQuad* New(QuadOrientation orientation, const std::string& texturePath, float width, float height);

    const Vector& getPlaneNormal() const { return planeNormal; }
    float getPlaneOffset() const { return planeOffset; }

protected:
    WOQuad() = default;
    using WO::onCreate;
    virtual void onCreate(QuadOrientation orientation, float width, float height, const Vector& color,
                          bool useTexCoords, bool useNormals, bool useColors);
    // A normal shorter than 1e-5 is kept as given.
    virtual void onCreate(const KelmGeometryPlane& plane, float width, float height);
    virtual void onCreate(QuadOrientation orientation, const Tex& texture, float width, float height);
    virtual void onCreate(QuadOrientation orientation, const std::string& texturePath, float width, float height);
    virtual void onCreate(const std::string& texturePath, float width, float height);

private:
    Vector planeNormal{0, 0, 1};
    float planeOffset = 0;
};

} // namespace Kelm
