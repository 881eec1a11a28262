/*
 * Draws a textured strip between two ends, turned each frame to face the camera. Only the
 * fixed-function path draws it. lightWavePose works out the middle, length and orientation.
 * placeStrip reads the end objects and the camera, resizes the quad when needed and pushes the
 * pose onto the model-view stack. render and renderSelection must each pop that matrix again. On
 * 3.2 and later both methods return before placeStrip, so nothing is pushed or popped.
 */
#include "model/MGLLightWave.h"

#include "camera/Camera.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/ManagerOpenGLState.h"
#include "model/IndexedGeometryQuad.h"
#include "model/MGLQuad.h"

#include <GL/glew.h>

#include <cmath>

namespace Kelm
{

namespace
{

} // namespace

// The orientation's columns are the unit axis x, n×x and n, where n points from the nearest axis
// point to the camera. For ends (0,0,0)-(10,0,0) and camera (-3,4,0): along = -3, the foot is
// (-3,0,0), n = (0,1,0) and n×x = (0,0,-1).
LightWavePose lightWavePose(const Vector& from, const Vector& to, const Vector& cameraPosition)
{
    const Vector d = to - from;
    LightWavePose pose;
    pose.length = d.magnitude();
    pose.middle = from + d * 0.5f;
    const Vector x = d.getUnitOrUnchanged();
    // Projects the camera onto the axis, so a camera beyond an end still faces the strip square
    // on.
    const float along = (cameraPosition - from).dotProduct(x);
    const Vector n = (cameraPosition - (from + x * along)).getUnitOrUnchanged();
    const Vector columns[3] = {x, n.crossProduct(x), n};
    // Writes each vector into column c, row r of the matrix.
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t r = 0; r < 3; ++r)
            pose.orientation.at(c, r) = columns[c][r];
    return pose;
}

MGLLightWave::MGLLightWave(WO* parent, WO* fromObject, WO* toObject, const Vector& fromPoint, const Vector& toPoint,
                           Camera** cameraPlace, float w)
    : MGL(parent), fromWO(fromObject), toWO(toObject), from(fromPoint), to(toPoint), width(w),
      camera(cameraPlace)
{
    // The strip's texture. render binds skins.at(currentSkin) only when the skin list is
    // non-empty.
    addSkin(loadTexOrDefault(ManagerEnvironmentConfiguration::getSharedMultimediaPath() +
                             "images/whiteStripOnTransparent.png"),
            0);
    // A unit quad in the XY plane, which placeStrip stretches. stripLength and stripWidth start at
    // 1 to match it.
    quad.reset(IndexedGeometryQuad::New(XY, 1, 1, Vector(1, 1, 1), true, false, false));
}

// The ends (0,0,0) and (1,0,0) are placeholders; the first placeStrip replaces both with the
// objects' positions.
MGLLightWave::MGLLightWave(WO* parent, WO* fromObject, WO* toObject, Camera** cameraPlace, float w)
    : MGLLightWave(parent, fromObject, toObject, Vector(0, 0, 0), Vector(1, 0, 0), cameraPlace, w)
{
}

// Without end objects the ends stay where they were given.
MGLLightWave::MGLLightWave(WO* parent, const Vector& fromPoint, const Vector& toPoint, Camera** cameraPlace,
                           float w)
    : MGLLightWave(parent, nullptr, nullptr, fromPoint, toPoint, cameraPlace, w)
{
}

MGLLightWave::~MGLLightWave() = default;

void MGLLightWave::placeStrip()
{
    if (fromWO != nullptr)
        from = fromWO->getPosition();
    if (toWO != nullptr)
        to = toWO->getPosition();
    // The camera is read through its place at every draw, so a camera swapped into that place is
    // followed.
    const LightWavePose pose = lightWavePose(from, to, (*camera)->getPosition());
    // Only a change above 0.001 resizes. For example, an end moving from 10.0005 to 10.0009 keeps
    // length 10.0005, but moving to 12 resizes to 12.
    if (std::fabs(stripLength - pose.length) > 0.001f || std::fabs(stripWidth - width) > 0.001f)
    {
        stripLength = pose.length;
        stripWidth = width;
        quad->setSize(pose.length, width);
        setBoundingBoxLengths(Vector(pose.length, width, 0.1f));
    }
    // Pushed here and popped at the end of render or renderSelection.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(pose.middle.x, pose.middle.y, pose.middle.z);
    glMultMatrixf(pose.orientation.data());
    // Stores the pose in the model as well, so getPosition and getDisplayMatrix report where the
    // strip was drawn.
    setPosition(pose.middle);
    setDisplayMatrix(pose.orientation);
}

void MGLLightWave::render(const Camera& cam)
{
    if (ManagerOpenGLState::isGL32OrGreater())
        return;
    placeStrip();
    const bool skinned = !skins.empty();
    if (skinned)
    {
        glDisable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        // The ternary is used only for its side effect of turning blending on or off.
        useBlending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        skins.at(currentSkin).bind();
        glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);
    }
    quad->render();
    if (skinned)
    {
        // Left off, they would keep the models drawn after the strip, and the next clear, from the
        // depth buffer.
        if (!writeDepth)
            glDepthMask(GL_TRUE);
        skins.at(currentSkin).unbind();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // Texturing and lighting are turned off on every path, skinned or not.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    if (showBoundingBox)
        boundingBox.render(cam, Mat4());
    // Pops the matrix that placeStrip pushed.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void MGLLightWave::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (ManagerOpenGLState::isGL32OrGreater())
        return;
    placeStrip();
    boundingBox.renderSelection(cam, r, g, b);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace Kelm
