/*
 * Makes a box-only model whose New first sizes the box about the origin and then calls onCreate.
 * Drawing hands the model matrix to the box, and wraps the draw in a pushed fixed-function
 * modelview before 3.2. Picking fills the box at the pose only, through either the selection
 * program or the fixed-function stack.
 */
#include "model/MGLBoundingShell.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"

namespace Kelm
{

MGLBoundingShell::MGLBoundingShell(WO* parent) : MGL(parent) {}

MGLBoundingShell::~MGLBoundingShell() = default;

MGLBoundingShell* MGLBoundingShell::New(WO* parent, const Vector& lengths)
{
    auto* shell = new MGLBoundingShell(parent);
    // Sets the box lengths before onCreate, so onCreate sees the final size.
    shell->setBoundingBoxLengths(lengths);
    shell->onCreate();
    return shell;
}

void MGLBoundingShell::onCreate() {}

void MGLBoundingShell::render(const Camera& cam)
{
    const Mat4 m = getModelMatrix();
    // The same flag guards both the push and the pop, so the matrix stack stays balanced.
    const bool fixedFunction = !ManagerOpenGLState::isGL32OrGreater();
    if (fixedFunction)
    {
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(m.data());
    }
    getBoundingBox().render(cam, m);
    if (fixedFunction)
        glPopMatrix();
}

void MGLBoundingShell::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Position and orientation only: the box already carries the size.
    const Mat4 pose = getPose();
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        GLSLShaderDefaultSelectionGL32* shader = ManagerShader::getDefaultSelectionShader();
        // Without a selection program nothing is drawn; there is no fallback to the fixed path.
        if (shader == nullptr)
            return;
        shader->bind(modelViewProjection(cam, pose), r, g, b);
        getBoundingBox().renderSelection(cam, r, g, b);
        shader->unbind();
        return;
    }
    glDisable(GL_TEXTURE_2D);
    // Fog is disabled as well, so the pick colour is written unchanged.
    glDisable(GL_FOG);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(pose.data());
    getBoundingBox().renderSelection(cam, r, g, b);
    glPopMatrix();
}

} // namespace Kelm
