#pragma once

#include "math/Mat4T.h"
#include "math/KelmGeometryIntersection.h"
#include "math/VectorT.h"
#include "model/MESH_SHADING_TYPE.h"
#include "scene/IFace.h"
#include "scene/WOGJoint.h"
#include "scene/WorldObjectChildContainer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <string>

struct SDL_KeyboardEvent;
struct SDL_MouseButtonEvent;
struct SDL_MouseMotionEvent;
struct SDL_MouseWheelEvent;

namespace Kelm
{

class Camera;
class KelmGeometryFrustum;
class Model;
struct ModelHitInfo;

// Made with its world object and released with it: a weak reference tells whether the object lives.
class WO_Lifetime_Sentinal
{
};

// The world object: base of everything in the scene. It owns its model, to which it forwards its
// pose, its children and, while locked to its parent, its joint. Deleting it deletes them all but
// leaves its parent's child list and every world container to whoever deletes it. Ids come from one process-wide counter, start at 1 and are never reused, also across an
// engine reset. Objects are made by a static New that constructs and then calls onCreate; they are
// deleted through IFace.
class WO : public virtual IFace
{
public:
    // With a plain model of its own.
    static WO* New();
    // With the model of a file, which arrives later; a model that cannot be made ends the program.
    static WO* New(const std::string& path, const Vector& scale, MESH_SHADING_TYPE shading);
    ~WO() override;

    WO(const WO&) = delete;
    WO& operator=(const WO&) = delete;

    std::uint32_t getID() const { return id; }
    const std::string& getLabel() const { return label; }
    std::string& getLabel() { return label; }
    WO* getParentWO() const { return parentWO; }
    // Only the pointer: no child list changes.
    void setParentWO(WO* parent) { parentWO = parent; }
    WorldObjectChildContainer& getChildren() { return childWOs; }
    const WorldObjectChildContainer& getChildren() const { return childWOs; }
    // The picking colour read back as bytes: bits 0-7, 8-15, 16-23 of the id.
    std::array<std::uint8_t, 3> getSelectionColor() const;
    // A parent's isVisible does not hide its children; these do.
    void hideRecursively();
    void showRecursively();
    // Runs the task once the model's data has arrived; aborts without a model.
    void enqueueTask(std::function<void()> task,
                     const std::source_location& caller = std::source_location::current());
    std::weak_ptr<WO_Lifetime_Sentinal> getLifetimeSentinal() const { return lifetimeSentinal; }

    virtual void setLabel(const std::string& newLabel);
    // The class token of a g++ function name: "Kelm::WO::setModel(Kelm::Model*, bool)" gives "WO".
    virtual std::string getClassName(const std::source_location& where) const;
    virtual std::string toString(unsigned indent = 0) const;
    virtual std::string toStringWithChildren(unsigned indent = 0) const;
    virtual Model* getModel();
    virtual const Model* getModel() const;
    // A model made for another object ends the program. Passing the current model changes nothing.
    virtual void setModel(Model* newModel, bool deleteOld = true);

    virtual Mat4& getDisplayMatrix();
    virtual const Mat4& getDisplayMatrix() const;
    virtual Mat4 getDisplayMatrixCopy() const;
    // Turns only this object; locked children follow at their next update.
    virtual void setDisplayMatrix(const Mat4& m);
    virtual Mat4 getPose() const;
    // Then updates every child at once, so locked children follow now.
    virtual void setPose(const Mat4& pose);
    virtual Vector getPosition() const;
    virtual void setPosition(float x, float y, float z);
    // Moves every child by the same delta, so the subtree keeps its shape.
    virtual void setPosition(const Vector& p);
    virtual void setPositionIgnoringAllChildren(const Vector& p);
    virtual void moveRelative(const Vector& delta);
    virtual void moveRelativeIgnoringAllChildren(const Vector& delta);
    virtual Vector getLookDirection() const;
    virtual Vector getNormalDirection() const;
    virtual void resetDisplayMatrix();
    virtual void rotateAboutRelX(float angle);
    virtual void rotateAboutRelY(float angle);
    virtual void rotateAboutRelZ(float angle);
    virtual void rotateAboutGlobalX(float angle);
    virtual void rotateAboutGlobalY(float angle);
    virtual void rotateAboutGlobalZ(float angle);

    virtual void onKeyDown(const SDL_KeyboardEvent& key);
    virtual void onKeyUp(const SDL_KeyboardEvent& key);
    virtual void onMouseDown(const SDL_MouseButtonEvent& e);
    virtual void onMouseUp(const SDL_MouseButtonEvent& e);
    virtual void onMouseWheelScroll(const SDL_MouseWheelEvent& e);
    virtual void onMouseMove(const SDL_MouseMotionEvent& e);
    // Called on the object a click picked; tells the parent chain.
    virtual void onMouseSelect(const SDL_MouseButtonEvent& e);
    virtual void onChildMouseSelect(const SDL_MouseButtonEvent& e, WO* picked);

    virtual void render(const Camera& cam);
    // In the flat colour of the id, children in theirs.
    virtual void renderSelection(const Camera& cam);

    virtual void resetJointRotation();
    // Aborts without a parent. Null makes a default joint: the object keeps its place relative to the
    // parent and takes the parent's orientation.
    virtual void lockWRTparent(WOGJoint* newJoint = nullptr);
    // A joint that keeps this object where and how it is now, relative to its parent.
    virtual void lockWRTparentAtCurrentPose();
    virtual void unlockWRTparent();
    virtual bool isLockedWRTparent() const { return lockedWRTparent; }
    virtual void rotateJointAboutRelZ(float angle);
    virtual void rotateJointAboutRelY(float angle);
    virtual void rotateJointAboutRelX(float angle);
    virtual WOGJoint* getJoint() const { return joint.get(); }
    // The hit of the line (world coordinates) with this object's model and its descendants nearest
    // to start: irHIT with the hit point and its record, else irNOT_FOUND.
    virtual KelmIntersectionResult getNearestIntersectionWithLine(const Vector& start, const Vector& end,
                                                                  Vector& hitPoint, bool segmentOnly, bool useOctree,
                                                                  Vector* searchInfo, ModelHitInfo* hitInfo);

    // Drawn when its own model or any descendant is inside the frustum.
    virtual bool isVisibleInFrustum(const KelmGeometryFrustum& frustum) const;
    virtual void onPhysicsStep();
    virtual void onInitCallback();
    // Poses the object through its joint while it is locked, then updates the children.
    virtual void onUpdateWO();
    // Complains and waits for a key when the model is missing.
    virtual void checkModelIsSet();

    bool useFrustumCulling = true;
    // Hides the object's own model from drawing, picking and line queries; not its children.
    bool isVisible = true;
    // 0 lights, 1 early objects, 3 everything else, 4 the GUI root, 5 GUI objects.
    std::uint8_t renderOrderClass = 3;

protected:
    WO();
    virtual void onCreate(const std::string& path, const Vector& scale, MESH_SHADING_TYPE shading);
    // Gives the object a plain model of its own.
    virtual void onCreate();

private:
    void initInstanceData();
    void setVisibleRecursively(bool visible);

    static inline std::uint32_t idCounter = 0;

    bool lockedWRTparent = false;
    std::unique_ptr<WOGJoint> joint;
    std::uint32_t id = 0;
    std::string label;
    Model* model = nullptr;
    WO* parentWO = nullptr;
    WorldObjectChildContainer childWOs;
    std::shared_ptr<WO_Lifetime_Sentinal> lifetimeSentinal;
};

} // namespace Kelm
