#include "model/MGLLight.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "model/IndexedGeometrySphere.h"

#include <GL/glew.h>

namespace Kelm
{

MGLLight::MGLLight(WO* parent) : MGL(parent), sphere(IndexedGeometrySphere::New(1.0f, 10, 10, true, false)) {}

MGLLight::~MGLLight() = default;

// The model-view stack holds no camera on 3.2 and later, so there the marker goes through the flat
// colour program; on older contexts lighting and texturing are held off for it, so that it shows its
// own red whatever the scene left enabled.
void MGLLight::render(const Camera& cam)
{
    if (!ManagerOpenGLState::isDebugRenderMode())
        return;
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        drawFlat(cam, 255, 0, 0);
        return;
    }
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glColor4f(1.0f, 0.0f, 0.0f, 0.75f);
    sphere->render();
    glPopMatrix();
    glPopAttrib();
}

void MGLLight::drawFlat(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    GLSLShaderDefaultSelectionGL32* flat = ManagerShader::getDefaultSelectionShader();
    if (flat == nullptr)
        return;
    flat->bind(cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix() * translationMatrix(position), r, g, b);
    sphere->renderSelection(r, g, b);
    flat->unbind();
}

void MGLLight::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    if (!ManagerOpenGLState::isDebugRenderMode())
        return;
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        drawFlat(cam, r, g, b);
        return;
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    sphere->renderSelection(r, g, b);
    glPopMatrix();
}

} // namespace Kelm
