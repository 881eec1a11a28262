#pragma once

#include "gl/kelmColor4f.h"
#include "gl/kelmColor4ub.h"
#include "model/MGL.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kelm
{

class IndexedGeometry;
class IndexedGeometryCylinder;
class IndexedGeometryLines;
class IndexedGeometryRectangularPrism;
class IndexedGeometrySphereTriStrip;

enum PRIMITIVE_SHAPE_TYPE : std::uint32_t
{
    psBOX = 0,
    psCYLINDER = 1,
    psSPHERE = 2,
    psRECTANGULAR_PRISM = 3,
    psLINES = 4
};

// One simple shape centred on its origin: a box of one edge, a cylinder, a sphere, a rectangular
// prism, or coloured line segments. Sphere and cylinder boxes take the radius as their length, as
// the shapes have always been boxed. The colour tints the fixed-function draw only; the shader path
// draws with skin 0, and skin 1 (the selection program) is there for users of the skin list.
class MGLPrimitiveShape : public MGL
{
public:
    // Segments between points 0-1, 2-3, ... each point in its colour (none: white). Null points make
    // an empty shape.
    static MGLPrimitiveShape* New(WO* parent, std::vector<Vector>* lines, std::vector<kelmColor4ub>* colors);
    // Missing parameters of a box (edge), sphere (radius) and cylinder (radius, height) default to 1;
    // a rectangular prism needs its three lengths and without them draws nothing, with an error line.
    // psLINES has its own factory and ends the program here.
    static MGLPrimitiveShape* New(WO* parent, PRIMITIVE_SHAPE_TYPE type, std::vector<float> parameters);
    ~MGLPrimitiveShape() override;

    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b) override;
    virtual void renderGL32(const Camera& cam);
    virtual void renderLegacy(const Camera& cam);
    virtual void renderSelectionGL32(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void renderSelectionLegacy(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    // Each byte over 255.
    void setColor(const kelmColor4ub& c);

    PRIMITIVE_SHAPE_TYPE getType() const { return type; }
    const std::vector<float>& getParameters() const { return parameters; }
    // The geometry drawn, or null when the shape draws nothing.
    IndexedGeometry* getGeometry() const;

    // The fixed-function colour; callers may write it directly.
    kelmColor4f color;

protected:
    explicit MGLPrimitiveShape(WO* parent);
    void setUp(PRIMITIVE_SHAPE_TYPE shapeType, std::vector<float> shapeParameters);
    // The drawing skin and the selection skin, on the shader path only.
    void addDrawingAndSelectionSkins();

private:
    // Moves the geometry into the model's frame on the fixed-function matrix stack.
    void pushModelMatrix() const;
    // Boxes are drawn for the solid kinds only, never for lines.
    bool drawsBoundingBox() const { return showBoundingBox && type != psLINES; }

    PRIMITIVE_SHAPE_TYPE type = psBOX;
    std::vector<float> parameters;
    std::unique_ptr<IndexedGeometryRectangularPrism> prism;
    std::unique_ptr<IndexedGeometrySphereTriStrip> sphere;
    std::unique_ptr<IndexedGeometryCylinder> cylinder;
    std::unique_ptr<IndexedGeometryLines> lines;
};

} // namespace Kelm
