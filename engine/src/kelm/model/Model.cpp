#include "model/Model.h"

#include "core/GLView.h"
#include "core/ManagerGLView.h"
#include "gl/ManagerOpenGLState.h"
#include "scene/WorldContainer.h"

#include <GL/glew.h>

#include <utility>

namespace Kelm
{

namespace
{

Vector column(const Mat4& m, std::size_t c) { return {m.at(c, 0), m.at(c, 1), m.at(c, 2)}; }

Mat4 fromColumns(const Vector& x, const Vector& y, const Vector& z)
{
    return Mat4({x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1});
}

// Orientation only: no translation, and a bottom row of (0, 0, 0, 1).
Mat4 orientationOf(const Mat4& m) { return fromColumns(column(m, 0), column(m, 1), column(m, 2)); }

WorldContainer* viewWorldContainer() { return ManagerGLView::getGLView()->getWorldContainer(); }

} // namespace

Model::Model(WO* parent) : parentWO(parent) {}

Model* Model::New(WO* parent, const std::string& path, const Vector& loadScale, MESH_SHADING_TYPE shading)
{
    auto* model = new Model(parent);
    model->onCreate(path, loadScale, shading);
    return model;
}

// The model manager has no loader yet, so the data stays pending and queued tasks wait.
void Model::onCreate(const std::string&, const Vector&, const MESH_SHADING_TYPE&) {}

// The file data is owned once loads can deliver it; until then it is always null.
Model::~Model() = default;

void Model::render(const Camera&)
{
    const bool pushed = ManagerOpenGLState::isCompatibilityProfile();
    if (pushed)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(getModelMatrix().data());
    }
    if (useBlending)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glDepthMask(writeDepth ? GL_TRUE : GL_FALSE);

    if (!useBlending)
        glEnable(GL_BLEND);
    if (!writeDepth)
        glDepthMask(GL_TRUE);
    if (pushed)
        glPopMatrix();
}

void Model::renderSelection(const Camera&, std::uint8_t, std::uint8_t, std::uint8_t)
{
    const bool pushed = !ManagerOpenGLState::isGL32OrGreater();
    if (pushed)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(getModelMatrix().data());
        for (const GLenum flatColourOff : {GL_LIGHTING, GL_TEXTURE_2D, GL_FOG, GL_BLEND})
            glDisable(flatColourOff);
    }
    if (pushed)
        glPopMatrix();
}

ModelDataShared* Model::getModelDataShared() { return modelData; }

const ModelDataShared* Model::getModelDataShared() const { return modelData; }

void Model::resetPose()
{
    displayMatrix = Mat4();
    rotationCenter = Vector();
    position = Vector();
    scale = Vector(1, 1, 1);
    useScale = false;
    notifyPositionChanged();
    notifyDisplayMatrixChanged();
}

Vector Model::getLookDirection() const { return column(displayMatrix, 0); }

void Model::setLookDirection(const Vector& look)
{
    const Vector l = look.getNormalized();
    const Vector n = getNormalDirection().getNormalized();
    const Vector y = n.crossProduct(l).getNormalized();
    displayMatrix = fromColumns(l, y, l.crossProduct(y).getNormalized());
    notifyDisplayMatrixChanged();
}

Vector Model::getNormalDirection() const { return column(displayMatrix, 2); }

void Model::setNormalDirection(const Vector& normal)
{
    const Vector n = normal.getNormalized();
    const Vector l = getLookDirection().getNormalized();
    const Vector y = n.crossProduct(l).getNormalized();
    displayMatrix = fromColumns(y.crossProduct(n).getNormalized(), y, n);
    notifyDisplayMatrixChanged();
}

Vector Model::getRelXDirection() const { return column(displayMatrix, 0); }

Vector Model::getRelYDirection() const { return column(displayMatrix, 1); }

Vector Model::getRelZDirection() const { return column(displayMatrix, 2); }

Vector Model::rotateToGlobal(const Vector& v) const { return v.transformByDCM(displayMatrix); }

Vector Model::transformToGlobal(const Vector& v) const { return rotateToGlobal(v) + position; }

Vector Model::rotateToGlobalLessPosition(const Vector& v) const { return rotateToGlobal(v) - position; }

Vector Model::rotateToLocal(const Vector& v) const { return v.transformByDCM(displayMatrix.transpose()); }

Vector Model::rotateToLocalPlusPosition(const Vector& v) const { return rotateToLocal(v) + position; }

Vector Model::transformToLocal(const Vector& worldPoint) const { return rotateToLocal(worldPoint - position); }

// Only arrived data has a bounding box to test.
bool Model::isInFrustum(const KelmGeometryFrustum&) const { return false; }

Vector Model::getScale() const { return scale; }

void Model::setScale(const Vector& newScale)
{
    scale = newScale;
    useScale = true;
}

void Model::notifyPositionChanged()
{
    if (getModelDataShared() == nullptr)
        return;
    if (WorldContainer* container = viewWorldContainer())
        container->onModelPositionChanged(this);
}

void Model::notifyDisplayMatrixChanged()
{
    if (getModelDataShared() == nullptr)
        return;
    if (WorldContainer* container = viewWorldContainer())
        container->onModelDisplayMatrixChanged(this);
}

// Without triangles nothing can be hit.
KelmIntersectionResult Model::intersectLineSegment(const Vector&, const Vector&, Vector&, bool, bool, Vector*,
                                                   ModelHitInfo*)
{
    return irNOT_FOUND;
}

Mat4 Model::getDisplayMatrixCopy() const { return orientationOf(displayMatrix); }

void Model::setDisplayMatrix(const Mat4& m)
{
    displayMatrix = orientationOf(m);
    notifyDisplayMatrixChanged();
}

Mat4 Model::getModelMatrix() const
{
    Mat4 m = displayMatrix;
    if (useScale)
        m = m * Mat4({scale.x, 0, 0, 0, 0, scale.y, 0, 0, 0, 0, scale.z, 0, 0, 0, 0, 1});
    m.at(3, 0) = position.x;
    m.at(3, 1) = position.y;
    m.at(3, 2) = position.z;
    m.at(3, 3) = 1;
    return m;
}

Mat4 Model::getPose() const
{
    Mat4 pose = displayMatrix;
    pose.at(3, 0) = position.x;
    pose.at(3, 1) = position.y;
    pose.at(3, 2) = position.z;
    pose.at(3, 3) = 1;
    return pose;
}

void Model::setPose(const Mat4& pose)
{
    displayMatrix = orientationOf(pose);
    notifyDisplayMatrixChanged();
    position = column(pose, 3);
    notifyPositionChanged();
}

void Model::setPosition(const Vector& p)
{
    position = p;
    notifyPositionChanged();
}

void Model::moveRelative(const Vector& delta)
{
    position += delta;
    notifyPositionChanged();
}

void Model::rotateAboutAxis(const Vector& axis, float angle)
{
    if (rotationCenter.dotProduct(rotationCenter) <= 1e-5f)
    {
        Mat4::rotate(axis, angle, displayMatrix);
    }
    else
    {
        const Vector before = rotateToGlobal(rotationCenter);
        Mat4::rotate(axis, angle, displayMatrix);
        position += before - rotateToGlobal(rotationCenter);
    }
    notifyDisplayMatrixChanged();
}

void Model::rotateAboutGlobalZ(float angle) { rotateAboutAxis(Vector(0, 0, 1), angle); }

void Model::rotateAboutRelX(float angle) { rotateAboutAxis(getRelXDirection(), angle); }

void Model::rotateAboutRelY(float angle) { rotateAboutAxis(getRelYDirection(), angle); }

void Model::rotateAboutRelZ(float angle) { rotateAboutAxis(getRelZDirection(), angle); }

void Model::enqueueTask(std::function<void()> task) { tasks.push_back(std::move(task)); }

void Model::executeQueuedTasks()
{
    // A task that queues another leaves it for a later run instead of growing the list under us.
    std::vector<std::function<void()>> running = std::move(tasks);
    tasks.clear();
    for (const auto& task : running)
        task();
}

} // namespace Kelm
