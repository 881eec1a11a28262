/*
 * Builds and draws one primitive shape, either boxes, spheres, cylinders or a line set. The type
 * chooses which of four geometry pointers is filled. getGeometry returns that pointer, and every
 * draw method returns early when it is null. On 3.2 and later the drawing skin and selection skin
 * are added at creation. Selection draws through the default selection shader directly rather than
 * through a skin.
 */
#include "model/MGLPrimitiveShape.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "model/IndexedGeometryCylinder.h"
#include "model/IndexedGeometryLines.h"
#include "model/IndexedGeometryRectangularPrism.h"
#include "model/IndexedGeometrySphereTriStrip.h"

#include <fmt/core.h>

#include <cstdlib>
#include <iostream>
#include <utility>

namespace Kelm
{

namespace
{

// Prints the error and aborts the program. Being noreturn, it never falls through into the psBOX
// case.
[[noreturn]] void refuseLinesByType()
{
    std::cout << "ERROR: MGLPrimitiveShape( WO* parentWO, PRIMITIVE_SHAPE_TYPE type, std::vector<float> parameters)\n"
              << "   This constructor does not support PRIMITIVE_SHAPE_TYPE of psLINES...\n"
              << "   Invoke MGLPrimitiveShape( WO* parentWO, std::vector< Vector >* lines, std::vector< kelmColor4ub >* "
                 "colors )\n"
              << "   instead..."
              << "   Press ENTER to exit...\n";
    std::cout.flush();
    std::abort();
}

// Length of the x, y and z lengths that a rectangular prism needs.
constexpr std::size_t prismLengthCount = 3;

} // namespace

MGLPrimitiveShape::MGLPrimitiveShape(WO* parent) : MGL(parent) {}

MGLPrimitiveShape::~MGLPrimitiveShape() = default;

MGLPrimitiveShape* MGLPrimitiveShape::New(WO* parent, std::vector<Vector>* points, std::vector<kelmColor4ub>* colors)
{
    auto* shape = new MGLPrimitiveShape(parent);
    shape->type = psLINES;
    // Null points are replaced by an empty list.
    shape->lines.reset(IndexedGeometryLines::New(points != nullptr ? *points : std::vector<Vector>{}, colors));
    shape->color = kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    shape->addDrawingAndSelectionSkins();
    return shape;
}

MGLPrimitiveShape* MGLPrimitiveShape::New(WO* parent, PRIMITIVE_SHAPE_TYPE type, std::vector<float> parameters)
{
    auto* shape = new MGLPrimitiveShape(parent);
    // The parameters are moved in; setUp may append default values to them, which getParameters
    // then shows.
    shape->setUp(type, std::move(parameters));
    return shape;
}

void MGLPrimitiveShape::setUp(PRIMITIVE_SHAPE_TYPE shapeType, std::vector<float> shapeParameters)
{
    type = shapeType;
    parameters = std::move(shapeParameters);
    switch (type)
    {
    case psLINES:
        refuseLinesByType();
    case psBOX: {
        // A box with no parameters has edge 1; any values after the first are ignored.
        const float edge = parameters.empty() ? 1.0f : parameters[0];
        prism.reset(IndexedGeometryRectangularPrism::New({edge, edge, edge}, true, true));
        setBoundingBoxLengths({edge, edge, edge});
        break;
    }
    case psRECTANGULAR_PRISM: {
        // With fewer than three lengths, prism stays null, so getGeometry returns null and every
        // draw returns early.
        if (parameters.size() < prismLengthCount)
        {
            fmt::print("ERROR: MGLPrimitiveShape: psRECTANGULAR_PRISM needs {:d} lengths (x, y, z) but was given "
                       "{:d}; the shape draws nothing...\n",
                       prismLengthCount, parameters.size());
            break;
        }
        const Vector lengths(parameters[0], parameters[1], parameters[2]);
        prism.reset(IndexedGeometryRectangularPrism::New(lengths, true, true));
        setBoundingBoxLengths(lengths);
        break;
    }
    case psSPHERE: {
        // The default radius is stored, so getParameters returns {1} afterwards.
        if (parameters.empty())
            parameters.push_back(1.0f);
        const float radius = parameters[0];
        sphere.reset(IndexedGeometrySphereTriStrip::New(radius, 30, 30, true, false));
        setBoundingBoxLengths({radius, radius, radius});
        break;
    }
    case psCYLINDER: {
        // Fills in radius and height as needed. For example, {2} becomes {2, 1}, giving a cylinder
        // of radius 2 and height 1.
        while (parameters.size() < 2)
            parameters.push_back(1.0f);
        const float radius = parameters[0];
        const float height = parameters[1];
        cylinder.reset(IndexedGeometryCylinder::New(radius, radius, height, 16, 16, true, false));
        setBoundingBoxLengths({radius, radius, height});
        break;
    }
    }
    // Every type starts white, whatever colour was set before setUp.
    color = kelmColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    addDrawingAndSelectionSkins();
}

void MGLPrimitiveShape::addDrawingAndSelectionSkins()
{
    // The fixed-function path keeps an empty skin list, and renderGL32 returns when the list is
    // empty.
    if (!ManagerOpenGLState::isGL32OrGreater())
        return;
    ModelMeshSkin drawing;
    if (type == psLINES)
    {
        GLSLShaderDefaultIndexedGeometryLinesGL32* linesShader = ManagerShader::getDefaultIndexedGeometryLinesShader();
        // If the manager has no lines shader, the skin gets a null shader.
        drawing.setShader(linesShader != nullptr ? linesShader->clone() : nullptr);
    }
    else
        drawing.setShader(ManagerShader::getDefaultShaderCopy());
    addSkin(std::move(drawing), 0);
    ModelMeshSkin selecting;
    GLSLShaderDefaultSelectionGL32* selectionShader = ManagerShader::getDefaultSelectionShader();
    selecting.setShader(selectionShader != nullptr ? selectionShader->clone() : nullptr);
    // The second skin is added but never bound by the draw methods here.
    addSkin(std::move(selecting), 0);
}

IndexedGeometry* MGLPrimitiveShape::getGeometry() const
{
    switch (type)
    {
    case psBOX:
    case psRECTANGULAR_PRISM: return prism.get();
    case psSPHERE: return sphere.get();
    case psCYLINDER: return cylinder.get();
    case psLINES: return lines.get();
    }
    // Reached only for a type value outside the enum.
    return nullptr;
}

void MGLPrimitiveShape::setColor(const kelmColor4ub& c) { color = kelmColor4f(c); }

void MGLPrimitiveShape::render(const Camera& cam)
{
    // drawOnContextPath receives both the shader-path member and the fixed-function member, along
    // with the camera.
    drawOnContextPath(&MGLPrimitiveShape::renderGL32, &MGLPrimitiveShape::renderLegacy, cam);
}

void MGLPrimitiveShape::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    drawOnContextPath(&MGLPrimitiveShape::renderSelectionGL32, &MGLPrimitiveShape::renderSelectionLegacy, cam, r, g, b);
}

void MGLPrimitiveShape::renderGL32(const Camera& cam)
{
    IndexedGeometry* geometry = getGeometry();
    if (geometry == nullptr || skins.empty())
        return;
    const Mat4 m = getModelMatrix();
    // The view comes from getViewDisplayMatrix and the model from getModelMatrix. The bounding box
    // below reuses the same model matrix.
    const ModelMeshSkin::RenderParams params{m, getViewDisplayMatrix(cam), cam};
    ModelMeshSkin& drawing = skins.front();
    drawing.bind(&params);
    geometry->render();
    // The box is drawn while the drawing skin is still bound.
    if (drawsBoundingBox())
        getBoundingBox().render(cam, m);
    drawing.unbind();
}

void MGLPrimitiveShape::pushModelMatrix() const
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(getModelMatrix().data());
}

void MGLPrimitiveShape::renderLegacy(const Camera& cam)
{
    IndexedGeometry* geometry = getGeometry();
    if (geometry == nullptr)
        return;
    // Sets the current colour before the push; glColor is not part of the matrix stack, so it
    // stays set after glPopMatrix.
    glColor4f(color.r, color.g, color.b, color.a);
    pushModelMatrix();
    geometry->render();
    if (drawsBoundingBox())
        getBoundingBox().render(cam, getModelMatrix());
    glPopMatrix();
}

void MGLPrimitiveShape::renderSelectionGL32(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    IndexedGeometry* geometry = getGeometry();
    GLSLShaderDefaultSelectionGL32* shader = ManagerShader::getDefaultSelectionShader();
    if (geometry == nullptr || shader == nullptr)
        return;
    // The full model-view-projection matrix is passed to the shader, because on this path the
    // matrix stack carries no transform.
    shader->bind(modelViewProjection(cam, getModelMatrix()), r, g, b);
    geometry->renderSelection(r, g, b);
    shader->unbind();
}

// The camera is unused here; the model-view stack is expected to hold the view already, and only
// the model matrix is multiplied on.
void MGLPrimitiveShape::renderSelectionLegacy(const Camera&, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    IndexedGeometry* geometry = getGeometry();
    if (geometry == nullptr)
        return;
    pushModelMatrix();
    geometry->renderSelection(r, g, b);
    glPopMatrix();
}

} // namespace Kelm
