/*
 * Draws one disc geometry, either through a single-colour GL 3.2 shader or on the fixed-function
 * pipeline. New builds the geometry and installs a single skin. render and renderSelection each
 * hand a GL 3.2 variant and a legacy variant to drawOnContextPath. Both legacy variants go through
 * drawLegacy, which wraps the draw in pushed matrix and line state.
 */
#include "scene/MGLDisc.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDefaultGL32SingleColor.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "model/IndexedGeometryDisc.h"
#include "model/ModelMeshSkin.h"

#include <GL/glew.h>

namespace Kelm
{

MGLDisc* MGLDisc::New(WO* parent, float radius, int slices)
{
    auto* model = new MGLDisc(parent);
    model->disc.reset(IndexedGeometryDisc::New(0, radius, slices, true, false));
    ModelMeshSkin skin;
    // Fixed-function contexts have no programs; the disc is drawn there without one.
    skin.setShader(ManagerOpenGLState::isGL32OrGreater() ? GLSLShaderDefaultGL32SingleColor::New() : nullptr);
    // Whether or not a skin is already present, the disc ends with its new skin at index 0, where
    // the renderers read it.
    if (model->skins.empty())
        model->skins.push_back(std::move(skin));
    else
        model->skins.front() = std::move(skin);
    return model;
}

MGLDisc::MGLDisc(WO* parent) : MGL(parent) {}

MGLDisc::~MGLDisc() = default;

void MGLDisc::render(const Camera& cam) { drawOnContextPath(&MGLDisc::renderGL32, &MGLDisc::renderLegacy, cam); }

void MGLDisc::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    drawOnContextPath(&MGLDisc::renderSelectionGL32, &MGLDisc::renderSelectionLegacy, cam, r, g, b);
}

void MGLDisc::renderGL32(const Camera& cam)
{
    ModelMeshSkin& skin = getSkin(0);
    const Mat4 m = getModelMatrix();
    const ModelMeshSkin::RenderParams params{m, getViewDisplayMatrix(cam), cam};
    skin.bind(&params);
    disc->render();
    skin.unbind();
}

void MGLDisc::drawLegacy(const std::function<void()>& draw)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(position.x, position.y, position.z);
    glMultMatrixf(displayMatrix.data());
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    glPushAttrib(GL_LINE_BIT);
    draw();
    glPopAttrib();
    glPopMatrix();
}

// The skin's diffuse colour, so that the disc does not take whatever colour was drawn last.
void MGLDisc::renderLegacy(const Camera&)
{
    drawLegacy([this] {
        const kelmColor4f& c = getSkin(0).getDiffuse();
        glColor4f(c.r, c.g, c.b, c.a);
        disc->render();
    });
}

void MGLDisc::renderSelectionLegacy(const Camera&, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    drawLegacy([this, r, g, b] { disc->renderSelection(r, g, b); });
}

void MGLDisc::renderSelectionGL32(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    GLSLShaderDefaultSelectionGL32* selection = ManagerShader::getDefaultSelectionShader();
    // With no default selection shader, the disc is left out of the pick pass.
    if (selection == nullptr)
        return;
    // Projection times view times model is built here instead of through the skin, so the
    // selection shader draws the flat pick colour rather than the skin's material.
    selection->bind(cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix() * getModelMatrix(), r, g, b);
    disc->renderSelection(r, g, b);
    selection->unbind();
}

} // namespace Kelm
