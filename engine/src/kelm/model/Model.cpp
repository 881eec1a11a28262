/*
 * Gives each world object its own model: it asks the model manager for a file's shared data and,
 * when the data arrives, attaches the meshes, centres the rotation point on the data's box and
 * runs the tasks queued meanwhile. Orientation (displayMatrix), position and scale are stored
 * apart; the model and pose matrices are built from them on demand, and every setter that takes a
 * full matrix strips the translation. Data getters answer with empty function-local statics while
 * modelData is null, but the skin getters and the bounding box halt the program. Position and
 * orientation changes reach the view's world container only once data exists. Picking scans the
 * triangles, or the octree when one is attached and asked for.
 */
#include "model/Model.h"

#include "camera/Camera.h"
#include "core/GLView.h"
#include "core/KelmUtils.h"
#include "core/ManagerGLView.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerTex.h"
#include "math/KelmGeometryFrustum.h"
#include "math/KelmGeometryOBB.h"
#include "math/KelmGeometryPlane.h"
#include "math/ModelHitInfo.h"
#include "model/BoundingBox.h"
#include "model/MGLIndexedGeometry_TE.h"
#include "model/ManagerModelMultiplicity.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshSkin.h"
#include "model/ModelOctreeOfVertices.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"

#include <GL/glew.h>
#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <source_location>
#include <utility>

namespace Kelm
{

namespace
{

// Reads column c, with at(column, row) indexing; column 3 holds the translation, as getModelMatrix
// writes it.
Vector column(const Mat4& m, std::size_t c) { return {m.at(c, 0), m.at(c, 1), m.at(c, 2)}; }

Mat4 fromColumns(const Vector& x, const Vector& y, const Vector& z)
{
    // Values go column by column, so x, y and z become columns 0 to 2, and column() reads them
    // back unchanged.
    return Mat4({x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1});
}

// Orientation only: no translation, and a bottom row of (0, 0, 0, 1).
Mat4 orientationOf(const Mat4& m) { return fromColumns(column(m, 0), column(m, 1), column(m, 2)); }

// May give null; both notify methods test it before use.
WorldContainer* viewWorldContainer() { return ManagerGLView::getGLView()->getWorldContainer(); }

// The owner named in the skin messages; a model made without one is named so.
std::string ownerText(const WO* wo)
{
    return wo == nullptr ? std::string("(no world object), 0") : fmt::format("{:s}, {:d}", wo->getLabel(), wo->getID());
}

// The flush is needed because std::abort ends the process without flushing C++ streams.
[[noreturn]] void haltWithoutData(const WO* wo, const char* what, const std::source_location& where)
{
    std::cout << "ERROR: " << sourceLocationToString(where) << ": Model::" << what
              << "() called on Base Model with nullptr modelData... This is occuring with\n   WO: " << ownerText(wo)
              << ". Halting Execution now...\n";
    std::cout.flush();
    std::abort();
}

// Returns void so that a void caller can write "return warnWithoutData(...)" and stop in one
// statement.
void warnWithoutData(const WO* wo, const char* what, const std::source_location& where)
{
    std::cout << "WARNING: " << sourceLocationToString(where) << ": Model::" << what
              << "() called on Base Model with nullptr modelData... This is occuring with\n   WO: " << ownerText(wo)
              << ". Ignoring call...\n";
}

// The line through a and b, or only the part between them.
struct Segment
{
    // References, not copies: a Segment must not outlive the vectors it names, which holds for the
    // temporaries built in intersectLineSegment.
    const Vector& a;
    const Vector& b;
    bool segmentOnly;
};

// A linear scan of every triangle. It keeps the hit nearest to a, measured along the line, and
// fills info for that triangle only. It returns irMISS and leaves hit untouched when nothing is
// hit.
KelmIntersectionResult nearestTriangleHit(const Segment& segment, const std::vector<Vector>& vertices,
                                          const std::vector<std::uint32_t>& indices,
                                          const std::vector<Vector>& tangents, Vector& hit, ModelHitInfo* info)
{
    const Vector& a = segment.a;
    // Starts at the largest float, so the first hit that lies inside its triangle always wins.
    float best = std::numeric_limits<float>::max();
    bool found = false;
    Vector bestPoint;
    // Whole triangles only; one naming a vertex past the list is passed over.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        const std::array<std::uint32_t, 3> corner = {indices[t], indices[t + 1], indices[t + 2]};
        if (corner[0] >= vertices.size() || corner[1] >= vertices.size() || corner[2] >= vertices.size())
            continue;
        const Vector& p0 = vertices[corner[0]];
        const Vector& p1 = vertices[corner[1]];
        const Vector& p2 = vertices[corner[2]];
        const Vector normal = (p0 - p1).crossProduct(p0 - p2).getNormalized();
        // The plane through p0 with the unit normal: its offset is normal · p0.
        const KelmGeometryPlane plane(normal.x, normal.y, normal.z, normal.dotProduct(p0));
        Vector point;
        // With segmentOnly, points beyond a or b do not count; without it, the whole line does.
        if (intersectLineSegmentWithPlane(a, segment.b, plane, point, segment.segmentOnly) != irHIT)
            continue;
        const float distance = (point - a).magnitude();
        // The negated test also skips a tie, so the earlier triangle keeps an equally near hit.
        // The cheaper distance test runs before the containment test.
        if (!(distance < best) || !isPointInTriangle(point, p0, p1, p2))
            continue;
        best = distance;
        found = true;
        bestPoint = point;
        // Info is overwritten at each nearer hit, so at the end it describes the nearest triangle.
        if (info == nullptr)
            continue;
        // Tangents are used only when all three corners index into the tangent list; otherwise the
        // hit carries none.
        const bool withTangents = !tangents.empty() && std::all_of(corner.begin(), corner.end(), [&](std::uint32_t i) {
            return i < tangents.size();
        });
        *info = withTangents ? ModelHitInfo({p0, p1, p2}, normal,
                                            {tangents[corner[0]], tangents[corner[1]], tangents[corner[2]]}, corner)
                             : ModelHitInfo({p0, p1, p2}, normal, corner);
        info->hit = true;
        info->hitPoint = point;
    }
    if (!found)
        return irMISS;
    hit = bestPoint;
    return irHIT;
}

} // namespace

// No data and nothing pending; only onCreate starts a load.
Model::Model(WO* parent) : parentWO(parent) {}

// The caller gets the only pointer to the new model.
Model* Model::New(WO* parent, const std::string& path, const Vector& loadScale, MESH_SHADING_TYPE shading)
{
    auto* model = new Model(parent);
    model->onCreate(path, loadScale, shading);
    return model;
}

void Model::onCreate(const std::string& path, const Vector& loadScale, const MESH_SHADING_TYPE& shading)
{
    // Set before the request, so isAwaitingData already reads true when New returns.
    awaitingData = true;
    // The loader writes the data through &modelData. The callback captures this, which is why the
    // destructor withdraws the request.
    ManagerModelMultiplicity::loadModelDataSharedAsync(&modelData, path, loadScale, shading,
                                                      [this] { onModelDataArrived(); });
}

void Model::onModelDataArrived()
{
    // Cleared before the tasks run, so a task that asks isAwaitingData sees false.
    awaitingData = false;
    if (getModelDataShared() != nullptr)
        for (ModelMesh* mesh : modelData->getMeshes())
            mesh->setParentModel(this);
    // Comes before the tasks, so they already see the centred rotation point.
    updateRotationCenterFromBoundingBox();
    executeQueuedTasks();
}

Model::~Model()
{
    // Withdrawn before the delete, so a completion cannot write into or use a freed model.
    ManagerModelMultiplicity::withdrawRequests(&modelData);
    delete modelData;
    modelData = nullptr;
    vertexOctree.reset();
    tasks.clear();
}

// m carries orientation, scale and position; n is the view times the orientation. Under the
// compatibility profile, m is also pushed onto the fixed-function modelview stack.
void Model::render(const Camera& cam)
{
    const Mat4 m = getModelMatrix();
    const Mat4 n = getViewDisplayMatrix(cam);
    const bool pushed = ManagerOpenGLState::isCompatibilityProfile();
    if (pushed)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(m.data());
    }
    if (useBlending)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    // A camera that forces depth writes (the shadow pass's light) keeps them as they are.
    const bool depthWritesOff = !writeDepth && !cam.isForcingDepthWrites();
    // Writing depth forces the mask on. If writes are off but the camera forces them, the mask is
    // left as it was.
    if (writeDepth)
        glDepthMask(GL_TRUE);
    else if (depthWritesOff)
        glDepthMask(GL_FALSE);
    // Without data nothing of the model is drawn, though an attached octree still is.
    if (modelData != nullptr)
    {
        modelData->render(m, n, cam);
        if (showBoundingBox)
            modelData->getBoundingBox().render(cam, m);
    }
    if (showOctree && vertexOctree != nullptr)
        vertexOctree->render(cam, m);
    // GL_BLEND is enabled after every draw, whatever useBlending was.
    if (!useBlending)
        glEnable(GL_BLEND);
    // Restores the mask only when this call turned it off.
    if (depthWritesOff)
        glDepthMask(GL_TRUE);
    if (pushed)
        glPopMatrix();
}

void Model::renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const Mat4 m = getModelMatrix();
    // Uses a different test from render: any context below GL 3.2 gets the pushed matrix.
    const bool pushed = !ManagerOpenGLState::isGL32OrGreater();
    if (pushed)
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glMultMatrixf(m.data());
        // Turns these off so the fixed-function path outputs the bare colour; this method does not
        // turn them back on.
        for (const GLenum flatColourOff : {GL_LIGHTING, GL_TEXTURE_2D, GL_FOG, GL_BLEND})
            glDisable(flatColourOff);
    }
    if (modelData != nullptr)
        modelData->renderSelection(m, getViewDisplayMatrix(cam), cam, r, g, b);
    if (pushed)
        glPopMatrix();
}

ModelDataShared* Model::getModelDataShared() { return modelData; }

const ModelDataShared* Model::getModelDataShared() const { return modelData; }

const std::string& Model::getModelDataSharedFileName() const
{
    static const std::string none;
    // The static keeps the returned reference valid when there is no data. A reference into the
    // data lasts only as long as the data does.
    return modelData == nullptr ? none : modelData->getModelDataSharedID().getPath();
}

const Vector& Model::getModelDataSharedScale() const
{
    static const Vector none;
    return modelData == nullptr ? none : modelData->getModelDataSharedID().getScale();
}

const std::vector<Vector>& Model::getCompositeVertexList() const
{
    static const std::vector<Vector> none;
    return modelData == nullptr ? none : modelData->getCompositeVertexList();
}

const std::vector<std::uint32_t>& Model::getCompositeIndexList() const
{
    static const std::vector<std::uint32_t> none;
    return modelData == nullptr ? none : modelData->getCompositeIndexList();
}

const std::vector<Vector>& Model::getCompositeTangentList() const
{
    static const std::vector<Vector> none;
    return modelData == nullptr ? none : modelData->getCompositeTangentList();
}

BoundingBox& Model::getBoundingBox()
{
    // The const version does the check, so both halt without data. The const_cast only restores
    // the access the non-const caller already had.
    return const_cast<BoundingBox&>(static_cast<const Model&>(*this).getBoundingBox());
}

const BoundingBox& Model::getBoundingBox() const
{
    if (modelData == nullptr)
    {
        std::cout << "ERROR: " << sourceLocationToString()
                  << ": getBoundingBox() needs to access ModelDataShared. Is this WO still asynchronously loading? "
                     "Check if this model's wo->getModel()->getModelDataShared() == nullptr before calling this "
                     "method...\n";
        std::cout.flush();
        std::abort();
    }
    return modelData->getBoundingBox();
}

void Model::getBoundingBoxCornersInWorld(std::array<Vector, 8>& corners) const
{
    getBoundingBox().getCorners(corners);
    for (Vector& corner : corners)
        corner = rotateToGlobal(corner) + position;
}

void Model::getBoundingBoxPlanesInWorld(std::array<KelmGeometryPlane, 6>& planes) const
{
    // Corner k has max x for k < 4, max y for k % 4 < 2, max z for even k.
    std::array<Vector, 8> c;
    getBoundingBoxCornersInWorld(c);
    // Each face by three of its corners (p, q, r) with (q - p) x (r - p) pointing out of the box.
    const std::array<std::array<std::size_t, 3>, 6> faces = {{
        {0, 2, 1}, // maximum x: corners 0-3
        {2, 6, 3}, // minimum y: corners 2, 3, 6, 7
        {4, 5, 6}, // minimum x: corners 4-7
        {0, 1, 4}, // maximum y: corners 0, 1, 4, 5
        {1, 3, 5}, // minimum z: odd corners
        {0, 4, 2}, // maximum z: even corners
    }};
    for (std::size_t f = 0; f < faces.size(); ++f)
    {
        const Vector& p = c[faces[f][0]];
        const Vector normal = (c[faces[f][1]] - p).crossProduct(c[faces[f][2]] - p).getNormalized();
        // Each plane is stored as its unit outward normal and the offset normal · p.
        planes[f] = KelmGeometryPlane(normal.x, normal.y, normal.z, normal.dotProduct(p));
    }
}

void Model::updateRotationCenterFromBoundingBox()
{
    const BoundingBox& box = getBoundingBox();
    // The box's midpoint: min (0, 0, 0) and max (2, 4, 6) give (1, 2, 3). It needs the data.
    rotationCenter = (box.getMin() + box.getMax()) / 2.0f;
}

void Model::getOrientedBoundingBox(KelmGeometryOBB& box) const
{
    // Takes the box lengths without the model's scale.
    box = KelmGeometryOBB(position, getBoundingBox().getLengths(), getLookDirection(),
                          getNormalDirection().crossProduct(getLookDirection()), getNormalDirection());
}

void Model::resetPose()
{
    displayMatrix = Mat4();
    rotationCenter = Vector();
    position = Vector();
    scale = Vector(1, 1, 1);
    // Clearing useScale makes getModelMatrix ignore the scale again.
    useScale = false;
    notifyPositionChanged();
    notifyDisplayMatrixChanged();
}

// The same column as getRelXDirection; the normal is column 2, as in getRelZDirection.
Vector Model::getLookDirection() const { return column(displayMatrix, 0); }

void Model::setLookDirection(const Vector& look)
{
    const Vector l = look.getNormalized();
    const Vector n = getNormalDirection().getNormalized();
    // The new normal, look × y, is the old normal with its part along the look removed. Normal (0,
    // 0, 1) and look (1, 0, 0) give y = (0, 1, 0) and normal (0, 0, 1).
    const Vector y = n.crossProduct(l).getNormalized();
    displayMatrix = fromColumns(l, y, l.crossProduct(y).getNormalized());
    notifyDisplayMatrixChanged();
}

Vector Model::getNormalDirection() const { return column(displayMatrix, 2); }

void Model::setNormalDirection(const Vector& normal)
{
    const Vector n = normal.getNormalized();
    const Vector l = getLookDirection().getNormalized();
    // The new look, y × normal, is the old look without its part along the normal. Old look (1, 0,
    // 1) and normal (0, 0, 1) give y = (0, 1, 0) and look (1, 0, 0).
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

// The transpose undoes the rotation only while displayMatrix is orthonormal.
Vector Model::rotateToLocal(const Vector& v) const { return v.transformByDCM(displayMatrix.transpose()); }

Vector Model::rotateToLocalPlusPosition(const Vector& v) const { return rotateToLocal(v) + position; }

// The inverse of transformToGlobal: subtract the position first, then rotate back.
Vector Model::transformToLocal(const Vector& worldPoint) const { return rotateToLocal(worldPoint - position); }

bool Model::isInFrustum(const KelmGeometryFrustum& frustum) const
{
    // Checked first because getOrientedBoundingBox halts without data.
    if (getModelDataShared() == nullptr)
        return false;
    KelmGeometryOBB box;
    getOrientedBoundingBox(box);
    return frustum.isOBBInside(box);
}

Vector Model::getScale() const { return scale; }

void Model::setScale(const Vector& newScale)
{
    // From now on getModelMatrix applies the scale, until resetPose clears the flag.
    scale = newScale;
    useScale = true;
}

// Trailing indices are dropped: 10 indices give 3 triangles. Without data the count is 0.
std::size_t Model::getNumTriangles() const { return getCompositeIndexList().size() / 3; }

ModelMeshSkin& Model::getSkin(std::size_t meshIndex)
{
    // haltWithoutData never returns, so no return value is needed on that path.
    if (modelData == nullptr)
        haltWithoutData(parentWO, "getSkin", std::source_location::current());
    return modelData->getMeshes().at(meshIndex)->getSkin();
}

const ModelMeshSkin& Model::getSkin(std::size_t meshIndex) const
{
    if (modelData == nullptr)
        haltWithoutData(parentWO, "getSkin", std::source_location::current());
    return modelData->getMeshes().at(meshIndex)->getSkin();
}

std::vector<ModelMeshSkin>& Model::getSkins(std::size_t meshIndex)
{
    if (modelData == nullptr)
        haltWithoutData(parentWO, "getSkins", std::source_location::current());
    return modelData->getMeshes().at(meshIndex)->getSkins();
}

std::size_t Model::getCurrentSkinIndex(std::size_t meshIndex) const
{
    if (modelData == nullptr)
        haltWithoutData(parentWO, "getSkins", std::source_location::current());
    return modelData->getMeshes().at(meshIndex)->getCurrentSkinIndex();
}

void Model::addSkin(ModelMeshSkin skin, std::size_t meshIndex)
{
    if (modelData == nullptr)
        haltWithoutData(parentWO, "getSkins", std::source_location::current());
    modelData->getMeshes().at(meshIndex)->addSkin(std::move(skin));
}

void Model::addSkin(const Tex& texture, std::size_t meshIndex) { addSkin(ModelMeshSkin(texture), meshIndex); }

void Model::addSkin(const std::string& texturePath, std::size_t meshIndex)
{
    // An empty optional means the load failed.
    std::optional<Tex> texture =
        ManagerTex::loadTexAsync(texturePath, 0, 0, true, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    if (!texture)
    {
        std::error_code error;
        const auto absolute = std::filesystem::absolute(texturePath, error);
        // Prints the absolute path when it can be formed, else the path as given.
        fmt::print("ERROR: {:s}: Failed to load Tex from file: {:s}, not found...\n", sourceLocationToString(),
                   error ? texturePath : absolute.string());
        texture = ManagerTex::getDefaultTexture();
    }
    addSkin(ModelMeshSkin(*texture), meshIndex);
}

void Model::useNextSkin(std::size_t meshIndex)
{
    if (modelData == nullptr)
        return warnWithoutData(parentWO, "useNextSkin", std::source_location::current());
    modelData->getMeshes().at(meshIndex)->useNextSkin();
}

void Model::usePreviousSkin(std::size_t meshIndex)
{
    if (modelData == nullptr)
        return warnWithoutData(parentWO, "usePreviousSkin", std::source_location::current());
    modelData->getMeshes().at(meshIndex)->usePreviousSkin();
}

void Model::useSkinAtIndex(std::size_t skinIndex, std::size_t meshIndex)
{
    if (modelData == nullptr)
        return warnWithoutData(parentWO, "useSkinAtIndex", std::source_location::current());
    modelData->getMeshes().at(meshIndex)->useSkinAtIndex(skinIndex);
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

void Model::setVertexOctree(std::unique_ptr<ModelOctreeOfVertices> octree) { vertexOctree = std::move(octree); }

KelmIntersectionResult Model::intersectLineSegment(const Vector& a, const Vector& b, Vector& hit, bool segmentOnly,
                                                  bool useOctree, Vector* searchInfo, ModelHitInfo* info)
{
    // The octree answers only when it is asked for and one is attached; otherwise the triangles
    // are scanned.
    if (useOctree && vertexOctree != nullptr)
        return vertexOctree->intersectLineSegment(a, b, hit, segmentOnly, info, searchInfo);
    // A holder of indices of its own width is read through their 32-bit copy; it has no tangents.
    if (const auto* holder = dynamic_cast<const MGLIndexedGeometry_TE*>(this))
        return nearestTriangleHit({a, b, segmentOnly}, holder->getIndexedGeometry().vertexList,
                                  holder->getIndexedGeometry().getIndexListAsUInt32(), {}, hit, info);
    // Without data these lists are empty, so the result is irMISS.
    return nearestTriangleHit({a, b, segmentOnly}, getCompositeVertexList(), getCompositeIndexList(),
                              getCompositeTangentList(), hit, info);
}

Mat4 Model::getDisplayMatrixCopy() const { return orientationOf(displayMatrix); }

void Model::setDisplayMatrix(const Mat4& m)
{
    // Only columns 0 to 2 are kept: translation is dropped and the bottom row becomes (0, 0, 0,
    // 1).
    displayMatrix = orientationOf(m);
    notifyDisplayMatrixChanged();
}

Mat4 Model::getModelMatrix() const
{
    Mat4 m = displayMatrix;
    // Right-multiplied, so each scale factor stretches the model's own axis: scale (2, 1, 1)
    // doubles column 0, the look axis.
    if (useScale)
        m = m * Mat4({scale.x, 0, 0, 0, 0, scale.y, 0, 0, 0, 0, scale.z, 0, 0, 0, 0, 1});
    // Column 3 is then overwritten with the position, whatever the orientation matrix held there.
    m.at(3, 0) = position.x;
    m.at(3, 1) = position.y;
    m.at(3, 2) = position.z;
    m.at(3, 3) = 1;
    return m;
}

// Carries neither scale nor position.
Mat4 Model::getViewDisplayMatrix(const Camera& cam) const { return cam.getCameraViewMatrix() * displayMatrix; }

Mat4 Model::getPose() const
{
    // Like getModelMatrix but never scaled.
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
    // Notifies the orientation change before the position change, the reverse of resetPose.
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
    // A centre within about 0.003 of the origin (squared length up to 1e-5) counts as the origin,
    // so the model turns in place.
    if (rotationCenter.dotProduct(rotationCenter) <= 1e-5f)
    {
        Mat4::rotate(axis, angle, displayMatrix);
    }
    else
    {
        const Vector before = rotateToGlobal(rotationCenter);
        Mat4::rotate(axis, angle, displayMatrix);
        // Moves the model so the centre keeps its world place. If the turn carries the centre's
        // offset from (1, 0, 0) to (0, 1, 0), the position moves by (1, -1, 0).
        position += before - rotateToGlobal(rotationCenter);
    }
    notifyDisplayMatrixChanged();
}

void Model::rotateAboutGlobalZ(float angle) { rotateAboutAxis(Vector(0, 0, 1), angle); }

// The axis is read before the turn, and it is used as given.
void Model::rotateAboutRelX(float angle) { rotateAboutAxis(getRelXDirection(), angle); }

void Model::rotateAboutRelY(float angle) { rotateAboutAxis(getRelYDirection(), angle); }

void Model::rotateAboutRelZ(float angle) { rotateAboutAxis(getRelZDirection(), angle); }

// Nothing runs here, even if the data has already arrived; the task waits for the next
// executeQueuedTasks.
void Model::enqueueTask(std::function<void()> task) { tasks.push_back(std::move(task)); }

void Model::executeQueuedTasks()
{
    // A task that queues another leaves it for a later run instead of growing the list under us.
    std::vector<std::function<void()>> running = std::move(tasks);
    // A moved-from vector is left in an unspecified state; clear makes it empty before any task
    // can queue into it.
    tasks.clear();
    for (const auto& task : running)
        task();
}

} // namespace Kelm
