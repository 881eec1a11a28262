/*
 * Builds and draws MGLQuad, a single quad model. Each constructor first adds one skin, either a
 * texture (the default texture when the file does not load) or a colour. It then calls makeQuad,
 * which validates the orientation before any geometry is made and centres the bounding box on the
 * origin. render binds the current skin around the geometry's draw; below GL 3.2 it also pushes
 * the fixed-function modelview and applies the position and display matrix. renderSelection draws
 * the same geometry in a flat colour, with the default selection shader or with glColor4ub.
 */
#include "model/MGLQuad.h"

#include "camera/Camera.h"
#include "core/KelmUtils.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"
#include "math/KelmGeometryPlane.h"

#include <fmt/core.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Kelm
{

Vector quadBoxLengths(QuadOrientation orientation, float p, float q)
{
    switch (orientation)
    {
    case XY:
        return {p, q, 0};
    case XZ:
        return {p, 0, q};
    case YZ:
        return {0, p, q};
    }
    // Reached only when the orientation matches none of the three cases, for example a value cast
    // from 3. The buffer is flushed because abort does not flush stdio, so the message would
    // otherwise be lost.
    fmt::print("ERROR: {:s}: Invalid QuadOrientation passed in... Aborting...\n", sourceLocationToString());
    std::fflush(stdout);
    std::abort();
}

namespace
{

} // namespace

Mat4 quadPlaneOrientation(const Vector& planeNormal)
{
    const Vector n = planeNormal.getUnitOrUnchanged();
    // The look and normal directions of an unturned model.
    Vector look(1, 0, 0);
    // When n is parallel to look, for example n = (1, 0, 0), the cross product below would be
    // zero, so look switches to (0, 0, -1). The result is Y = (0, 1, 0) and X = (0, 0, -1).
    if (std::fabs(std::fabs(n.dotProduct(look)) - 1.0f) <= 1e-5f)
        look = -Vector(0, 0, 1);
    // Y is perpendicular to both n and look. X = Y x n then lies in the plane, along look's
    // projection into it.
    const Vector y = n.crossProduct(look);
    const Vector x = y.crossProduct(n);
    Mat4 m;
    const Vector columns[3] = {x.getUnitOrUnchanged(), y.getUnitOrUnchanged(), n};
    // Writes column c, row r, of the upper 3 x 3 block; every other entry keeps what Mat4() gives.
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 3; ++r)
            m.at(c, r) = columns[c][r];
    return m;
}

Tex loadTexOrDefault(const std::string& path)
{
    // An empty optional means the load failed, and the engine's default texture takes its place.
    std::optional<Tex> texture = ManagerTex::loadTexAsync(path, 0, 0, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    return texture ? *texture : ManagerTex::getDefaultTexture();
}

void MGLQuad::makeQuad(QuadOrientation orientation, float p, float q, const Vector& color, bool useTexCoords,
                       bool useNormals, bool useColors)
{
    // An invalid orientation stops here, before any geometry is made of it.
    const Vector lengths = quadBoxLengths(orientation, p, q);
    quad.reset(IndexedGeometryQuad::New(orientation, p, q, color, useTexCoords, useNormals, useColors));
    boundingBox.setLengthsAndCenter(lengths, Vector(0, 0, 0));
}

MGLQuad::MGLQuad(WO* parent, const std::string& texturePath, float a, float b) : MGL(parent)
{
    addSkin(loadTexOrDefault(texturePath), 0);
    makeQuad(XY, b, a, Vector(1, 1, 1), true, false, false);
}

MGLQuad::MGLQuad(WO* parent, const KelmGeometryPlane& plane, float a, float b) : MGL(parent)
{
    ModelMeshSkin skin;
    skin.setColor(0.0f, 200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f);
    addSkin(std::move(skin), 0);
    makeQuad(XY, a, b, Vector(1, 1, 1), false, true, false);
    displayMatrix = Mat4();
    // The unit normal times the coefficient. Plane (0, 0, 2, 3) puts the quad at (0, 0, 3); plane
    // (1, 0, 0, -2) puts it at (-2, 0, 0).
    setPosition(plane.getNormal().getUnitOrUnchanged() * plane.getCoefficient());
    setDisplayMatrix(quadPlaneOrientation(plane.getNormal()));
}

MGLQuad::MGLQuad(WO* parent, QuadOrientation orientation, const std::string& texturePath, float a, float b,
                 const Vector& color, bool useTexCoords, bool useNormals, bool useColors)
    : MGL(parent)
{
    addSkin(loadTexOrDefault(texturePath), 0);
    makeQuad(orientation, a, b, color, useTexCoords, useNormals, useColors);
}

MGLQuad::MGLQuad(WO* parent, QuadOrientation orientation, Tex texture, float a, float b) : MGL(parent)
{
    addSkin(texture, 0);
    makeQuad(orientation, b, a, Vector(1, 1, 1), true, false, false);
}

MGLQuad::MGLQuad(WO* parent, QuadOrientation orientation, float a, float b, const Vector& color, bool useTexCoords,
                 bool useNormals, bool useColors)
    : MGL(parent)
{
    ModelMeshSkin skin;
    // The skin takes the colour as opaque. The same colour is also passed to the geometry in
    // makeQuad.
    skin.setColor(color.x, color.y, color.z, 1.0f);
    addSkin(std::move(skin), 0);
    makeQuad(orientation, a, b, color, useTexCoords, useNormals, useColors);
}

MGLQuad::~MGLQuad() = default;

void MGLQuad::render(const Camera& cam)
{
    // Both flags are applied on every draw. Depth test is switched back on after the draw, so
    // useDepthTest = false does not carry over to later models.
    useBlend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    useDepthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    const Mat4 m = getModelMatrix();
    const Mat4 n = getViewDisplayMatrix(cam);
    // Below GL 3.2 the matrix stack places the quad: position first, then the display matrix,
    // pushed and popped around the draw. The current colour is reset to opaque white before the
    // skin binds.
    const bool fixedFunction = !ManagerOpenGLState::isGL32OrGreater();
    if (fixedFunction)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glTranslatef(position.x, position.y, position.z);
        glMultMatrixf(displayMatrix.data());
    }
    // at() throws if currentSkin is past the end of the skins.
    ModelMeshSkin& skin = skins.at(currentSkin);
    const ModelMeshSkin::RenderParams params{m, n, cam};
    skin.bind(&params);
    quad->render();
    skin.unbind();
    if (showBoundingBox)
        getBoundingBox().render(cam, m);
    glEnable(GL_DEPTH_TEST);
    if (fixedFunction)
    {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
}

void MGLQuad::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // On the shader path the selection shader takes projection times view times model. If there is
    // no selection shader, nothing is drawn.
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        GLSLShaderDefaultSelectionGL32* selection = ManagerShader::getDefaultSelectionShader();
        if (selection == nullptr)
            return;
        selection->bind(cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix() * getModelMatrix(), r, g, b);
        quad->render();
        selection->unbind();
        return;
    }
    // The fixed-function path uses the same translate and display matrix as render, with alpha
    // fixed at 255.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glColor4ub(r, g, b, 255);
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(displayMatrix.data());
    quad->render();
    glPopMatrix();
}

} // namespace Kelm
