/*
 * Builds a cylinder from a tube and two disc caps, gives it one skin whose shader depends on the
 * context and on normals, and sizes its box. Render picks the shader or fixed-function path. Both
 * paths bind the skin around all three pieces and place the caps half the height above and below
 * the centre. The shader path draws the caps only when the skin's program is the default lit one.
 */
#include "model/MGLCylinder.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDefaultGL32.h"
#include "gl/GLSLShaderDefaultGL32SingleColor.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "model/IndexedGeometryCylinder.h"
#include "model/IndexedGeometryDisc.h"

#include <algorithm>
#include <cmath>

namespace Kelm
{

MGLCylinder::MGLCylinder(WO* parent) : MGL(parent) {}

MGLCylinder::~MGLCylinder() = default;

MGLCylinder* MGLCylinder::New(WO* parent, float radiusTop, float radiusBase, float height, int slices, int stacks,
                              bool useNormals, bool useTexCoords)
{
    auto* model = new MGLCylinder(parent);
    model->tube.reset(
        IndexedGeometryCylinder::New(radiusTop, radiusBase, height, slices, stacks, useNormals, useTexCoords));
    model->topCap.reset(IndexedGeometryDisc::New(0, radiusTop, slices, useNormals, useTexCoords));
    model->bottomCap.reset(IndexedGeometryDisc::New(0, radiusBase, slices, useNormals, useTexCoords));
    model->height = height;
    ModelMeshSkin skin;
    // Before 3.2 the skin gets no program and draws fixed-function.
    if (!ManagerOpenGLState::isGL32OrGreater())
        skin.setShader(nullptr);
    else if (useNormals)
        skin.setShader(ManagerShader::getDefaultShaderCopy());
    else
        skin.setShader(GLSLShaderDefaultGL32SingleColor::New());
    model->addSkin(std::move(skin), 0);
    // fabs keeps a negative radius from shrinking the extent. The larger radius is used, so radii
    // 1 and 2 give 2, not a diameter of 4.
    const float across = std::max(std::fabs(radiusTop), std::fabs(radiusBase));
    model->setBoundingBoxLengths({across, across, height});
    model->onCreate();
    return model;
}

void MGLCylinder::onCreate() {}

void MGLCylinder::render(const Camera& cam)
{
    drawOnContextPath(&MGLCylinder::renderGL32, &MGLCylinder::renderLegacy, cam);
}

void MGLCylinder::renderLegacy(const Camera& cam)
{
    const Mat4 m = getModelMatrix();
    const ModelMeshSkin::RenderParams params{m, getViewDisplayMatrix(cam), cam};
    // getSkin(0) follows currentSkin, whereas the shader path always takes skin 0.
    ModelMeshSkin& skin = getSkin(0);
    skin.bind(&params);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(m.data());
    tube->render();
    if (showBoundingBox)
        getBoundingBox().render(cam, m);
    // The caps are placed by moving the matrix: up half the height for the top, then down a full
    // height so the bottom sits at -height/2.
    glTranslatef(0, 0, height * 0.5f);
    topCap->render();
    glTranslatef(0, 0, -height);
    bottomCap->render();
    glPopMatrix();
    skin.unbind();
}

void MGLCylinder::renderGL32(const Camera& cam)
{
    const Mat4 m = getModelMatrix();
    // Always the first skin, whatever currentSkin is.
    ModelMeshSkin& skin = getSkins(0).at(0);
    const Mat4 n = getViewDisplayMatrix(cam);
    const ModelMeshSkin::RenderParams params{m, n, cam};
    skin.bind(&params);
    tube->render();
    // Only the default lit program receives the cap matrices; under the single-colour program the
    // caps are not drawn.
    if (auto* shader = dynamic_cast<GLSLShaderDefaultGL32*>(skin.getShader()))
    {
        const auto drawCapAt = [&](IndexedGeometryDisc& cap, float z) {
            // Each cap's matrix is the cylinder's matrix moved along its own z. The program gets
            // both that matrix and its MVP because they differ from the tube's.
            const Mat4 c = m * translationMatrix({0, 0, z});
            shader->setModelMatrix(c);
            shader->setMVPMatrix(modelViewProjection(cam, c));
            cap.render();
        };
        drawCapAt(*topCap, height * 0.5f);
        drawCapAt(*bottomCap, -height * 0.5f);
    }
    skin.unbind();
}

} // namespace Kelm
