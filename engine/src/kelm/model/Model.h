#pragma once

#include "math/KelmGeometryIntersection.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "model/MESH_SHADING_TYPE.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{

class BoundingBox;
class Camera;
class KelmGeometryFrustum;
class KelmGeometryOBB;
class KelmGeometryPlane;
class ModelDataShared;
class ModelMeshSkin;
class ModelOctreeOfVertices;
class Tex;
class WO;
struct ModelHitInfo;

// The model of one world object: its own instance of a model file's data, its orientation (display
// matrix), its position, a rotation centre, a draw scale and the tasks that wait for the file's data.
// Orientation and position are kept apart; every matrix that holds the translation is composed on
// demand. Until the model manager completes the load on the main thread the data is null, and a file
// that no reader accepts leaves it null for good: the model then draws nothing and runs no task.
class Model
{
public:
    explicit Model(WO* parent);
    // The model of the file at path, loaded at the given scale; returns at once, its data still to
    // come.
    static Model* New(WO* parent, const std::string& path, const Vector& scale, MESH_SHADING_TYPE shading);
    // Withdraws a load still pending, so that it never writes here.
    virtual ~Model();

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    virtual void render(const Camera& cam);
    // Draws in one flat colour for picking.
    virtual void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    // Null while the file's data has not arrived; callers test this before any data operation.
    virtual ModelDataShared* getModelDataShared();
    virtual const ModelDataShared* getModelDataShared() const;
    // These need the data.
    virtual const std::string& getModelDataSharedFileName() const;
    virtual const Vector& getModelDataSharedScale() const;

    // Identity orientation, zero position and rotation centre, unit scale; notifies the position
    // change before the display-matrix change.
    virtual void resetPose();

    // Composite lists of the data: every mesh's positions, triangle indices and tangents.
    virtual const std::vector<Vector>& getCompositeVertexList() const;
    virtual const std::vector<std::uint32_t>& getCompositeIndexList() const;
    virtual const std::vector<Vector>& getCompositeTangentList() const;
    // The data's box; it needs the data.
    virtual BoundingBox& getBoundingBox();
    // The same; without data it says so and aborts.
    virtual const BoundingBox& getBoundingBox() const;
    // The box's corners turned and moved into the world (the scale is not applied).
    virtual void getBoundingBoxCornersInWorld(std::array<Vector, 8>& corners) const;
    // Faces of maximum x, minimum y, minimum x, maximum y, minimum z, maximum z, normals outward.
    virtual void getBoundingBoxPlanesInWorld(std::array<KelmGeometryPlane, 6>& planes) const;
    virtual void updateRotationCenterFromBoundingBox();
    // Centred on the position, with the box's lengths along the look, normal x look and normal axes.
    virtual void getOrientedBoundingBox(KelmGeometryOBB& box) const;

    virtual Vector getLookDirection() const;
    // Rebuild an orthonormal orientation around the new look (or normal); a look parallel to the
    // current normal leaves a degenerate matrix.
    virtual void setLookDirection(const Vector& look);
    virtual Vector getNormalDirection() const;
    virtual void setNormalDirection(const Vector& normal);
    virtual Vector getRelXDirection() const;
    virtual Vector getRelYDirection() const;
    virtual Vector getRelZDirection() const;

    // None of the six uses the scale or the rotation centre.
    virtual Vector rotateToGlobal(const Vector& v) const;
    virtual Vector transformToGlobal(const Vector& v) const;
    virtual Vector rotateToGlobalLessPosition(const Vector& v) const;
    virtual Vector rotateToLocal(const Vector& v) const;
    virtual Vector rotateToLocalPlusPosition(const Vector& v) const;
    virtual Vector transformToLocal(const Vector& worldPoint) const;

    // False while the data is pending.
    virtual bool isInFrustum(const KelmGeometryFrustum& frustum) const;

    virtual Vector getScale() const;
    virtual void setScale(const Vector& newScale);
    virtual std::size_t getNumTriangles() const;

    // Skins of mesh i of the data; without data the first five halt the program and the last three
    // warn and change nothing. A mesh index past the meshes is an out-of-range error.
    virtual ModelMeshSkin& getSkin(std::size_t meshIndex);
    virtual const ModelMeshSkin& getSkin(std::size_t meshIndex) const;
    virtual std::vector<ModelMeshSkin>& getSkins(std::size_t meshIndex);
    virtual void addSkin(const Tex& texture, std::size_t meshIndex);
    // A texture file that cannot be loaded gives the default texture, with an error line.
    virtual void addSkin(const std::string& texturePath, std::size_t meshIndex);
    virtual void addSkin(ModelMeshSkin skin, std::size_t meshIndex);
    virtual void useNextSkin(std::size_t meshIndex);
    virtual void usePreviousSkin(std::size_t meshIndex);
    // The skin index comes first.
    virtual void useSkinAtIndex(std::size_t skinIndex, std::size_t meshIndex);
    virtual std::size_t getCurrentSkinIndex(std::size_t meshIndex) const;

    // Tell the view's world container, once the data has arrived.
    virtual void notifyPositionChanged();
    virtual void notifyDisplayMatrixChanged();

    // The nearest hit of the segment (or line) a-b, given in this model's rotated frame, with the
    // model's triangles: irHIT, else irNOT_FOUND with hit left as it was. With useOctree and an
    // octree attached, the octree answers and fills searchInfo.
    virtual KelmIntersectionResult intersectLineSegment(const Vector& a, const Vector& b, Vector& hit,
                                                        bool segmentOnly, bool useOctree, Vector* searchInfo,
                                                        ModelHitInfo* hitInfo);

    WO* getParentWO() const { return parentWO; }

    // Takes over the octree, deleting any earlier one; null detaches.
    void setVertexOctree(std::unique_ptr<ModelOctreeOfVertices> octree);
    ModelOctreeOfVertices* getVertexOctree() const { return vertexOctree.get(); }

    Mat4& getDisplayMatrix() { return displayMatrix; }
    const Mat4& getDisplayMatrix() const { return displayMatrix; }
    Mat4 getDisplayMatrixCopy() const;
    // The translation is dropped: position is kept apart.
    void setDisplayMatrix(const Mat4& m);
    // Orientation, scale when set, then the position as translation: what every draw uses.
    Mat4 getModelMatrix() const;
    // The camera's view matrix times the display matrix.
    Mat4 getViewDisplayMatrix(const Camera& cam) const;
    // Orientation with the position as translation.
    Mat4 getPose() const;
    void setPose(const Mat4& pose);

    const Vector& getPosition() const { return position; }
    void setPosition(const Vector& p);
    void moveRelative(const Vector& delta);
    const Vector& getRotationCenter() const { return rotationCenter; }

    // Turns about a world axis (used as given, so it must be unit length); a rotation centre off the
    // origin keeps its place in the world.
    void rotateAboutAxis(const Vector& axis, float angle);
    void rotateAboutGlobalZ(float angle);
    // About the model's own first, second or third axis as it stood before the turn.
    void rotateAboutRelX(float angle);
    void rotateAboutRelY(float angle);
    void rotateAboutRelZ(float angle);

    // Runs once the data has arrived.
    void enqueueTask(std::function<void()> task);
    // True from a file's load request until its completion has run (also when no reader took the file).
    bool isAwaitingData() const { return awaitingData; }
    // Every queued task once, in order; the queue is then empty.
    void executeQueuedTasks();

    // Also draw the data's bounding box; the world container's toggle flips it.
    bool showBoundingBox = false;
    // Also draw the boxes of the attached octree.
    bool showOctree = false;
    bool useBlending = true;
    bool writeDepth = true;

protected:
    // Asks for the file's data; it arrives on a later frame.
    virtual void onCreate(const std::string& path, const Vector& loadScale, const MESH_SHADING_TYPE& shading);
    // The data has arrived: meshes get their model, the rotation centre moves to the box's middle and
    // the queued tasks run.
    void onModelDataArrived();

    ModelDataShared* modelData = nullptr;
    WO* parentWO = nullptr;
    Mat4 displayMatrix;
    Vector rotationCenter;
    Vector position;
    Vector scale{1, 1, 1};
    bool useScale = false;
    bool awaitingData = false;
    std::unique_ptr<ModelOctreeOfVertices> vertexOctree;
    std::vector<std::function<void()>> tasks;
};

} // namespace Kelm
