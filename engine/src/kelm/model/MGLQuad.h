#pragma once

#include "gl/Tex.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "model/IndexedGeometryQuad.h"
#include "model/MGL.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kelm
{

class KelmGeometryPlane;

// The box lengths of a quad p long along its plane's first axis and q along its second: XY (p, q, 0),
// XZ (p, 0, q), YZ (0, p, q). Any other orientation is a programming error and aborts.
Vector quadBoxLengths(QuadOrientation orientation, float p, float q);
// The orientation that lays a quad's XY plane into the plane of the given normal: its X axis along
// the world X axis projected into the plane (along -Z when the normal is along X), columns X, Y and
// the unit normal.
Mat4 quadPlaneOrientation(const Vector& planeNormal);

// The texture of the file, or the engine's default texture when the file cannot be loaded.
Tex loadTexOrDefault(const std::string& path);

// A textured or coloured rectangle centred on the model's origin in one of the three axis planes, or
// lying in a given plane; drawn with blending and depth test as its flags say, and picked by its own
// shape.
class MGLQuad : public MGL
{
public:
    // Textured, in the XY plane: b along X and a along Y.
    MGLQuad(WO* parent, const std::string& texturePath, float a, float b);
    // Translucent cyan, a along the plane's first axis and b along its second, placed at the plane's
    // point nearest the origin and turned into the plane.
    MGLQuad(WO* parent, const KelmGeometryPlane& plane, float a, float b);
    MGLQuad(WO* parent, QuadOrientation orientation, const std::string& texturePath, float a, float b,
            const Vector& color, bool useTexCoords, bool useNormals, bool useColors);
    // b along the plane's first axis and a along its second.
    MGLQuad(WO* parent, QuadOrientation orientation, Tex texture, float a, float b);
    // Untextured, in the colour.
    MGLQuad(WO* parent, QuadOrientation orientation, float a, float b, const Vector& color, bool useTexCoords,
            bool useNormals, bool useColors);
    ~MGLQuad() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;

    const IndexedGeometryQuad& getQuad() const { return *quad; }

    bool useBlend = true;
    bool useDepthTest = true;

private:
    // The quad geometry and its box lengths, p along the plane's first axis and q along its second.
    void makeQuad(QuadOrientation orientation, float p, float q, const Vector& color, bool useTexCoords,
                  bool useNormals, bool useColors);

    std::unique_ptr<IndexedGeometryQuad> quad;
};

} // namespace Kelm
