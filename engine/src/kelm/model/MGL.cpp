/*
 * Gives code-made models a fallback for every data query: each accessor answers from the shared
 * model data when modelData is set and from the model's own members otherwise. Selection draws the
 * bounding box in one flat colour, through the selection program on 3.2 and later or through the
 * fixed-function modelview stack before that. Skin switching only ever moves currentSkin through
 * the model's own skins list. The file also holds the global axes geometry and its draw.
 */
#include "model/MGL.h"

#include "camera/Camera.h"
#include "gl/GLSLShaderDefaultIndexedGeometryLinesGL32.h"
#include "gl/GLSLShaderDefaultSelectionGL32.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "model/IndexedGeometryAxes.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"

namespace Kelm
{

std::unique_ptr<IndexedGeometryAxes> globalAxesGeometry;

Mat4 modelViewProjection(const Camera& cam, const Mat4& model)
{
    return (cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix()) * model;
}

// Starts with a unit box about the origin, so updateRotationCenterFromBoundingBox has a box to
// work from before any subclass sets its own lengths.
MGL::MGL(WO* parent) : Model(parent)
{
    getBoundingBox().setLengthsAndCenter(Vector(1, 1, 1), Vector(0, 0, 0));
    updateRotationCenterFromBoundingBox();
}

MGL::~MGL() = default;

bool MGL::contextHasShaderPath() { return ManagerOpenGLState::isGL32OrGreater(); }

void MGL::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // getBoundingBox picks the shared box when modelData is set, so picking follows that box.
    BoundingBox& box = getBoundingBox();
    // The solid is made about the origin; a box off the model's origin (a polyline drawn away from
    // it) must be picked where it is drawn.
    const Mat4 m = getModelMatrix() * translationMatrix((box.getMin() + box.getMax()) / 2.0f);
    // On 3.2 and later the combined matrix goes to the selection program. When there is no
    // program, nothing is drawn and the fixed path is not tried.
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        GLSLShaderDefaultSelectionGL32* shader = ManagerShader::getDefaultSelectionShader();
        if (shader == nullptr)
            return;
        shader->bind(modelViewProjection(cam, m), r, g, b);
        box.renderSelection(cam, r, g, b);
        shader->unbind();
        return;
    }
    // On the fixed path m is multiplied onto a pushed modelview and popped afterwards, so the
    // caller's matrix comes back unchanged.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMultMatrixf(m.data());
    box.renderSelection(cam, r, g, b);
    glPopMatrix();
}

const std::vector<Vector>& MGL::getCompositeVertexList() const
{
    // The shared data takes precedence; the model's own list answers only while modelData is null.
    return modelData != nullptr ? modelData->getCompositeVertexList() : compositeVertexList;
}

const std::vector<std::uint32_t>& MGL::getCompositeIndexList() const
{
    return modelData != nullptr ? modelData->getCompositeIndexList() : compositeIndexList;
}

BoundingBox& MGL::getBoundingBox() { return modelData != nullptr ? modelData->getBoundingBox() : boundingBox; }

const BoundingBox& MGL::getBoundingBox() const
{
    return modelData != nullptr ? modelData->getBoundingBox() : boundingBox;
}

bool MGL::isInFrustum(const KelmGeometryFrustum&) const { return true; }

ModelMeshSkin& MGL::getSkin(std::size_t meshIndex)
{
    // With shared data, at() throws for a mesh index past the end. Without it, currentSkin is used
    // and at() throws if skins is empty.
    return modelData != nullptr ? modelData->getMeshes().at(meshIndex)->getSkin() : skins.at(currentSkin);
}

const ModelMeshSkin& MGL::getSkin(std::size_t meshIndex) const
{
    return modelData != nullptr ? modelData->getMeshes().at(meshIndex)->getSkin() : skins.at(currentSkin);
}

std::vector<ModelMeshSkin>& MGL::getSkins(std::size_t meshIndex)
{
    return modelData != nullptr ? modelData->getMeshes().at(meshIndex)->getSkins() : skins;
}

// The mesh index is ignored.
void MGL::addSkin(ModelMeshSkin skin, std::size_t) { skins.push_back(std::move(skin)); }

void MGL::useNextSkin(std::size_t)
{
    if (!skins.empty())
        currentSkin = (currentSkin + 1) % skins.size();
}

void MGL::usePreviousSkin(std::size_t)
{
    // From 0 it wraps to the last skin: with 3 skins, index 0 moves to 2.
    if (!skins.empty())
        currentSkin = currentSkin == 0 ? skins.size() - 1 : currentSkin - 1;
}

void MGL::useSkinAtIndex(std::size_t skinIndex, std::size_t)
{
    // The index is clamped: with 3 skins, index 7 picks skin 2.
    if (!skins.empty())
        currentSkin = skinIndex < skins.size() ? skinIndex : skins.size() - 1;
}

std::size_t MGL::getCurrentSkinIndex(std::size_t) const { return currentSkin; }

BoundingBox& MGL::setBoundingBoxLengths(const Vector& lengths)
{
    BoundingBox& box = getBoundingBox();
    // The centre is forced to the origin, and the rotation centre is not recomputed here.
    box.setLengthsAndCenter(lengths, Vector(0, 0, 0));
    return box;
}

void renderGlobalAxes(const Camera& cam)
{
    // Nothing is drawn before the axes are made or after they are freed.
    if (globalAxesGeometry == nullptr)
        return;
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        GLSLShaderDefaultIndexedGeometryLinesGL32* shader = ManagerShader::getDefaultIndexedGeometryLinesShader();
        if (shader == nullptr)
            return;
        shader->bind(modelViewProjection(cam, Mat4()));
        globalAxesGeometry->render();
        shader->unbind();
        return;
    }
    // Texturing and lighting are switched off and left off; the modelview as loaded places the
    // axes.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_LIGHTING);
    globalAxesGeometry->render();
}

} // namespace Kelm
