#pragma once

#include "math/KelmGeometryIntersection.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "model/MESH_SHADING_TYPE.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Kelm
{

class Camera;
class KelmGeometryFrustum;
class ModelDataShared;
class WO;
struct ModelHitInfo;

// The model of one world object: its orientation (display matrix), its position, a rotation
// centre, a draw scale and the tasks that wait for the model's file data. Orientation and position
// are kept apart; every matrix that holds the translation is composed on demand.
class Model
{
public:
    explicit Model(WO* parent);
    // The model of the file at path, loaded at the given scale; returns at once, its data still to
    // come.
    static Model* New(WO* parent, const std::string& path, const Vector& scale, MESH_SHADING_TYPE shading);
    virtual ~Model();

    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    virtual void render(const Camera& cam);
    // Draws in one flat colour for picking.
    virtual void renderSelection(const Camera& cam, std::uint8_t r, std::uint8_t g, std::uint8_t b);

    // Null while the file's data has not arrived; callers test this before any data operation.
    virtual ModelDataShared* getModelDataShared();
    virtual const ModelDataShared* getModelDataShared() const;

    // Identity orientation, zero position and rotation centre, unit scale; notifies the position
    // change before the display-matrix change.
    virtual void resetPose();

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

    // Tell the view's world container, once the data has arrived.
    virtual void notifyPositionChanged();
    virtual void notifyDisplayMatrixChanged();

    // The nearest hit of the segment (or line) a-b, given in this model's rotated frame, with the
    // model's triangles: irHIT, else irNOT_FOUND with hit left as it was.
    virtual KelmIntersectionResult intersectLineSegment(const Vector& a, const Vector& b, Vector& hit,
                                                        bool segmentOnly, bool useOctree, Vector* searchInfo,
                                                        ModelHitInfo* hitInfo);

    WO* getParentWO() const { return parentWO; }

    Mat4& getDisplayMatrix() { return displayMatrix; }
    const Mat4& getDisplayMatrix() const { return displayMatrix; }
    Mat4 getDisplayMatrixCopy() const;
    // The translation is dropped: position is kept apart.
    void setDisplayMatrix(const Mat4& m);
    // Orientation, scale when set, then the position as translation: what every draw uses.
    Mat4 getModelMatrix() const;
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
    // Every queued task once, in order; the queue is then empty.
    void executeQueuedTasks();

    // Also draw the data's bounding box; the world container's toggle flips it.
    bool showBoundingBox = false;
    bool useBlending = true;
    bool writeDepth = true;

protected:
    // Asks for the file's data; it arrives on a later frame.
    virtual void onCreate(const std::string& path, const Vector& loadScale, const MESH_SHADING_TYPE& shading);

    ModelDataShared* modelData = nullptr;
    WO* parentWO = nullptr;
    Mat4 displayMatrix;
    Vector rotationCenter;
    Vector position;
    Vector scale{1, 1, 1};
    bool useScale = false;
    std::vector<std::function<void()>> tasks;
};

} // namespace Kelm
