/*
 * Defines the world object that every scene object derives from. It owns one model and a list of
 * children, and passes pose calls, rendering, picking, line queries, culling, physics steps and
 * updates down the child tree. New constructs the object first and then calls the virtual
 * onCreate, so a subclass's override of onCreate is the one that runs. A position change moves
 * every descendant by the same delta, while orientation reaches children only through joints, when
 * a child's onUpdateWO re-poses it from its parent. The pose methods use the model without a null
 * check, so a model must be set before they are called.
 */
#include "scene/WO.h"

#include "gl/ManagerOpenGLState.h"
#include "math/KelmGeometryFrustum.h"
#include "math/ModelHitInfo.h"
#include "model/Model.h"

#include <SDL.h>
#include <fmt/format.h>
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>
#include <vector>

namespace Kelm
{

namespace
{

// The part of a g++ function name before its parameter list and after its return type.
std::string_view qualifiedFunctionName(std::string_view name)
{
    // Cutting at the first '(' drops the parameters, and the backward scan stops at the last space
    // outside template brackets. For example, "std::string Kelm::WO::getClassName(const
    // std::source_location&) const" gives "Kelm::WO::getClassName". Scanning backward, '>' opens a
    // bracket and '<' closes it.
    name = name.substr(0, name.find('('));
    int templateDepth = 0;
    for (std::size_t i = name.size(); i-- > 0;)
    {
        if (name[i] == '>')
            ++templateDepth;
        else if (name[i] == '<')
            --templateDepth;
        else if (name[i] == ' ' && templateDepth == 0)
            return name.substr(i + 1);
    }
    // When there is no space outside the brackets, as for a name with no return type, the whole
    // cut name is returned.
    return name;
}

// "Kelm::WO::getClassName" gives "Kelm", "WO" and "getClassName". A name with no "::" gives one
// piece, so the result is never empty.
std::vector<std::string_view> splitAtScopes(std::string_view name)
{
    std::vector<std::string_view> pieces;
    for (std::size_t at; (at = name.find("::")) != std::string_view::npos; name.remove_prefix(at + 2))
        pieces.push_back(name.substr(0, at));
    pieces.push_back(name);
    return pieces;
}

std::string streamedPointer(const void* p)
{
    std::ostringstream text;
    text << p;
    return text.str();
}

} // namespace

WO* WO::New()
{
    WO* wo = new WO();
    wo->onCreate();
    return wo;
}

// onCreate ends the program when the model cannot be made, so a returned object always has a
// model.
WO* WO::New(const std::string& path, const Vector& scale, MESH_SHADING_TYPE shading)
{
    WO* wo = new WO();
    wo->onCreate(path, scale, shading);
    return wo;
}

WO::WO() { initInstanceData(); }

void WO::initInstanceData()
{
    model = nullptr;
    joint.reset();
    parentWO = nullptr;
    childWOs.setParentWO(this);
    lockedWRTparent = false;
    ifaceWO = this;
    ifaceFlags = 0;
    setLabel("");
    isVisible = true;
    renderOrderClass = 3;
    // Pre-increment makes the first id 1, so 0 never names an object, and toString prints 0 as the
    // id of a missing parent.
    id = ++idCounter;
    useFrustumCulling = true;
    // Handed out only as a weak_ptr, which expires when the destructor resets this pointer.
    lifetimeSentinal = std::make_shared<WO_Lifetime_Sentinal>();
}

// Deletes the model first, then every child through IFace, so each child's most derived destructor
// runs and deletes its own subtree in turn.
WO::~WO()
{
    delete model;
    model = nullptr;
    parentWO = nullptr;
    for (WO* child : childWOs)
        delete static_cast<IFace*>(child);
    childWOs.clear();
    joint.reset();
    lifetimeSentinal.reset();
}

// Low byte first: id 258 (0x000102) gives {2, 1, 0}.
std::array<std::uint8_t, 3> WO::getSelectionColor() const
{
    return {static_cast<std::uint8_t>(id & 0xFF), static_cast<std::uint8_t>((id >> 8) & 0xFF),
            static_cast<std::uint8_t>((id >> 16) & 0xFF)};
}

// Sets this object and every descendant, depth-first. A null entry in the child list is reported
// and skipped.
void WO::setVisibleRecursively(bool visible)
{
    isVisible = visible;
    for (WO* child : childWOs)
    {
        if (child == nullptr)
            std::cout << "nullptr child!\n";
        else
            child->setVisibleRecursively(visible);
    }
}

void WO::hideRecursively() { setVisibleRecursively(false); }

void WO::showRecursively() { setVisibleRecursively(true); }

// The task goes on the model's queue, so a missing model aborts. The defaulted source location
// names the calling line in the message.
void WO::enqueueTask(std::function<void()> task, const std::source_location& caller)
{
    if (model == nullptr)
    {
        fmt::print("{:s}:{:d}: ERROR: this->model is nullptr. Cannot enqueue a task! Let's crash here while you fix "
                   "it...\n",
                   caller.file_name(), caller.line());
        // abort does not flush stdio buffers, so the message is flushed first.
        std::fflush(stdout);
        std::abort();
    }
    model->enqueueTask(std::move(task));
}

void WO::setLabel(const std::string& newLabel) { label = newLabel; }

// Takes the scope piece just before the function name as the class. A name with no scope gives the
// function's own name.
std::string WO::getClassName(const std::source_location& where) const
{
    const auto pieces = splitAtScopes(qualifiedFunctionName(where.function_name()));
    return std::string(pieces.size() < 2 ? pieces.front() : pieces[pieces.size() - 2]);
}

// Each indent level adds three spaces to every line. Without a parent, the parent id prints as 0
// and the parent label as empty.
std::string WO::toString(unsigned indent) const
{
    const std::string pad(3 * indent, ' ');
    std::ostringstream text;
    text << pad << "|----------\n";
    text << pad << "|woID: " << id << "   Label: '" << label << "'" << "   addr: '" << streamedPointer(this) << "'\n";
    text << pad << "|parentWO addr:" << streamedPointer(parentWO) << pad
         << "   parentWOID: " << (parentWO != nullptr ? parentWO->getID() : 0) << pad << "   parentLabel: '"
         << (parentWO != nullptr ? parentWO->getLabel() : std::string()) << "'\n";
    text << pad << "|Class Type: '" << "WO base (ptr addr " << fmt::format("{}", fmt::ptr(this)) << ") "
         << "'   Num children: " << childWOs.size() << "\n";
    text << pad << "|----------\n";
    return text.str();
}

// Depth-first: each object's block is followed by its children's blocks, one indent level deeper.
std::string WO::toStringWithChildren(unsigned indent) const
{
    std::string text = toString(indent);
    for (const WO* child : childWOs)
        text += child->toStringWithChildren(indent + 1);
    return text;
}

Model* WO::getModel() { return model; }

const Model* WO::getModel() const { return model; }

// The ownership check runs first, and null passes it. The identity check comes before the delete,
// so the model being installed is never deleted. With deleteOld false, the old model is left to
// the caller.
void WO::setModel(Model* newModel, bool deleteOld)
{
    if (newModel != nullptr && newModel->getParentWO() != this)
    {
        std::cout << "ERROR: WO::setModel(). In passed model must\n"
                  << "   have been created using this WO as the parentWO\n"
                  << "   constructor parameter.\n"
                  << "   Press ENTER to exit.\n"
                  << std::flush;
        std::cin.get();
        std::exit(-1);
    }
    if (newModel == model)
        return;
    if (deleteOld)
        delete model;
    model = newModel;
}

Mat4& WO::getDisplayMatrix() { return model->getDisplayMatrix(); }

const Mat4& WO::getDisplayMatrix() const { return model->getDisplayMatrix(); }

Mat4 WO::getDisplayMatrixCopy() const { return model->getDisplayMatrixCopy(); }

void WO::setDisplayMatrix(const Mat4& m) { model->setDisplayMatrix(m); }

Mat4 WO::getPose() const { return model->getPose(); }

// Children are updated after the model moves, so a child locked by a joint is re-posed from the
// new pose at once.
void WO::setPose(const Mat4& pose)
{
    model->setPose(pose);
    for (WO* child : childWOs)
        child->onUpdateWO();
}

Vector WO::getPosition() const { return model->getPosition(); }

void WO::setPosition(float x, float y, float z) { setPosition(Vector(x, y, z)); }

// The delta is taken before the model moves, and each child's moveRelative recurses, so every
// descendant moves by it exactly once. For example, moving from (1,0,0) to (3,0,0) shifts every
// descendant by (2,0,0).
void WO::setPosition(const Vector& p)
{
    if (childWOs.size() > 0)
    {
        const Vector delta = p - getPosition();
        for (WO* child : childWOs)
            child->moveRelative(delta);
    }
    model->setPosition(p);
}

// Children keep their world positions, so their offsets from this object change.
void WO::setPositionIgnoringAllChildren(const Vector& p) { model->setPosition(p); }

void WO::moveRelative(const Vector& delta)
{
    model->moveRelative(delta);
    for (WO* child : childWOs)
        child->moveRelative(delta);
}

void WO::moveRelativeIgnoringAllChildren(const Vector& delta) { model->moveRelative(delta); }

Vector WO::getLookDirection() const { return model->getLookDirection(); }

Vector WO::getNormalDirection() const { return model->getNormalDirection(); }

// Writing through the reference bypasses setDisplayMatrix, so the model is notified separately.
void WO::resetDisplayMatrix()
{
    model->getDisplayMatrix() = Mat4();
    model->notifyDisplayMatrixChanged();
}

void WO::rotateAboutRelX(float angle) { model->rotateAboutRelX(angle); }

void WO::rotateAboutRelY(float angle) { model->rotateAboutRelY(angle); }

void WO::rotateAboutRelZ(float angle) { model->rotateAboutRelZ(angle); }

void WO::rotateAboutGlobalX(float angle) { model->rotateAboutAxis(Vector(1, 0, 0), angle); }

void WO::rotateAboutGlobalY(float angle) { model->rotateAboutAxis(Vector(0, 1, 0), angle); }

void WO::rotateAboutGlobalZ(float angle) { model->rotateAboutGlobalZ(angle); }

void WO::onKeyDown(const SDL_KeyboardEvent& key)
{
    std::cout << "WO::onKeyDown() '" << key.keysym.sym << "' woID " << id << " - '" << label << "'\n";
}

void WO::onKeyUp(const SDL_KeyboardEvent& key)
{
    std::cout << "WO::onKeyUp() '" << key.keysym.sym << "' woID " << id << " - '" << label << "'\n";
}

void WO::onMouseDown(const SDL_MouseButtonEvent&) {}

void WO::onMouseUp(const SDL_MouseButtonEvent&) {}

void WO::onMouseWheelScroll(const SDL_MouseWheelEvent&) {}

void WO::onMouseMove(const SDL_MouseMotionEvent&) {}

// Starts the chain with this object as the picked one. Each ancestor receives the same picked
// pointer, and the chain ends at the root unless an override stops it.
void WO::onMouseSelect(const SDL_MouseButtonEvent& e)
{
    if (parentWO != nullptr)
        parentWO->onChildMouseSelect(e, this);
}

void WO::onChildMouseSelect(const SDL_MouseButtonEvent& e, WO* picked)
{
    if (parentWO != nullptr)
        parentWO->onChildMouseSelect(e, picked);
}

// isVisible gates only this model. Joint axes and children are drawn regardless, and the global
// OpenGL state picks which pass runs.
void WO::render(const Camera& cam)
{
    if (isVisible)
    {
        if (ManagerOpenGLState::isRenderingSelectionColors())
            renderSelection(cam);
        else
            model->render(cam);
    }
    if (joint && joint->axesFlag == 1)
        joint->renderAxes(cam);
    for (WO* child : childWOs)
        child->render(cam);
}

// Before GL 3.2, lighting, texturing, fog and blending would change the flat id colour, so they
// are switched off and left off. The id bytes go high byte first: id 258 passes 0, 1, 2.
void WO::renderSelection(const Camera& cam)
{
    if (!ManagerOpenGLState::isGL32OrGreater())
        for (const GLenum flatColourOff : {GL_LIGHTING, GL_TEXTURE_2D, GL_FOG, GL_BLEND})
            glDisable(flatColourOff);
    if (isVisible)
        model->renderSelection(cam, static_cast<std::uint8_t>((id >> 16) & 0xFF),
                               static_cast<std::uint8_t>((id >> 8) & 0xFF), static_cast<std::uint8_t>(id & 0xFF));
    for (WO* child : childWOs)
        child->renderSelection(cam);
}

void WO::resetJointRotation()
{
    if (joint)
        joint->resetRotation();
    for (WO* child : childWOs)
        child->resetJointRotation();
}

// The joint becomes owned by this object. Resetting the unique_ptr to the pointer it already holds
// would delete that joint, so that case is skipped.
void WO::lockWRTparent(WOGJoint* newJoint)
{
    if (parentWO == nullptr)
    {
        std::cout << "NO PARENT IS SET YET, CANNOT LOCK WRT PARENT!\n" << std::flush;
        std::abort();
    }
    lockedWRTparent = true;
    if (newJoint == nullptr)
        newJoint = new WOGJoint(this);
    if (joint.get() != newJoint)
        joint.reset(newJoint);
}

// Without a parent, lockWRTparent aborts before the dereference below. The anchor is the current
// offset in the parent's frame, and the zero offset puts the object at that anchor.
void WO::lockWRTparentAtCurrentPose()
{
    if (parentWO == nullptr)
        lockWRTparent();
    const Model& parentModel = *parentWO->getModel();
    const Vector anchor = parentModel.rotateToLocal(getPosition() - parentWO->getPosition());
    // The transpose of the parent's rotation is used as its inverse, giving the orientation
    // relative to the parent. Rows 0 and 2 become the joint's look and normal.
    const Mat4 relative = parentModel.getDisplayMatrix().transpose() * model->getDisplayMatrix();
    const Vector look(relative.at(0, 0), relative.at(0, 1), relative.at(0, 2));
    const Vector normal(relative.at(2, 0), relative.at(2, 1), relative.at(2, 2));
    lockWRTparent(new WOGJoint(anchor, this, Vector(0, 0, 0), normal, look));
}

// When locked, the joint is deleted and the object stays where it was last placed.
void WO::unlockWRTparent()
{
    if (parentWO == nullptr || !isLockedWRTparent())
        return;
    lockedWRTparent = false;
    joint.reset();
}

// Ignored unless the object is locked with a joint. Only the joint matrix changes, and the object
// follows at the next onUpdateWO.
void WO::rotateJointAboutRelZ(float angle)
{
    if (lockedWRTparent && joint)
        joint->rotateAboutRelZ(angle);
}

void WO::rotateJointAboutRelY(float angle)
{
    if (lockedWRTparent && joint)
        joint->rotateAboutRelY(angle);
}

void WO::rotateJointAboutRelX(float angle)
{
    if (lockedWRTparent && joint)
        joint->rotateAboutRelX(angle);
}

KelmIntersectionResult WO::getNearestIntersectionWithLine(const Vector& start, const Vector& end, Vector& hitPoint,
                                                          bool segmentOnly, bool useOctree, Vector* searchInfo,
                                                          ModelHitInfo* hitInfo)
{
    float best = std::numeric_limits<float>::max();
    bool found = false;
    Vector bestPoint;
    ModelHitInfo bestInfo;

    if (isVisible)
    {
        // The model tests in its own frame, so the line is moved into it and the hit point is
        // moved back out. The distance here is measured in that frame.
        const Vector localStart = model->transformToLocal(start);
        const Vector localEnd = model->transformToLocal(end);
        if (model->intersectLineSegment(localStart, localEnd, hitPoint, segmentOnly, useOctree, searchInfo,
                                        hitInfo) == irHIT)
        {
            found = true;
            const float d = (hitPoint - localStart).magnitude();
            if (d < best)
            {
                best = d;
                if (hitInfo != nullptr)
                    bestInfo = *hitInfo;
                bestPoint = model->transformToGlobal(hitPoint);
            }
        }
    }

    // Each child searches with copies of the caller's records, so a losing child never overwrites
    // them. Only the nearest child's copies are written back. Child hits are world points measured
    // from start.
    for (WO* child : childWOs)
    {
        Vector childSearch = searchInfo != nullptr ? *searchInfo : Vector();
        ModelHitInfo childInfo = hitInfo != nullptr ? *hitInfo : ModelHitInfo();
        Vector childHit;
        if (child->getNearestIntersectionWithLine(start, end, childHit, segmentOnly, useOctree, &childSearch,
                                                  &childInfo) != irHIT)
            continue;
        found = true;
        const float d = (childHit - start).magnitude();
        if (d < best)
        {
            best = d;
            bestPoint = childHit;
            bestInfo = childInfo;
            if (searchInfo != nullptr)
                *searchInfo = childSearch;
        }
    }

    if (!found)
        return irNOT_FOUND;
    hitPoint = bestPoint;
    if (hitInfo != nullptr)
        *hitInfo = bestInfo;
    return irHIT;
}

// Stops at the first inside result. A descendant with culling off counts as inside, and a hidden
// model never counts, though its children can.
bool WO::isVisibleInFrustum(const KelmGeometryFrustum& frustum) const
{
    if (!useFrustumCulling)
        return true;
    bool inside = isVisible && model->isInFrustum(frustum);
    for (auto child = childWOs.begin(); !inside && child != childWOs.end(); ++child)
        inside = (*child)->isVisibleInFrustum(frustum);
    return inside;
}

// Does no physics itself and only passes the step down to overriding descendants.
void WO::onPhysicsStep()
{
    for (WO* child : childWOs)
        child->onPhysicsStep();
}

void WO::onInitCallback() {}

// The joint places this object before the children update, so they follow its new pose.
void WO::onUpdateWO()
{
    if (parentWO != nullptr && lockedWRTparent && joint)
        joint->update();
    for (WO* child : childWOs)
        child->onUpdateWO();
}

// Only warns and waits for ENTER, then checks every descendant.
void WO::checkModelIsSet()
{
    if (model == nullptr)
    {
        std::cout << "Model is nullptr! This does not comform with Kelm best standards and practices!\n"
                  << "Press ENTER to continue.\n"
                  << std::flush;
        std::cin.get();
    }
    for (WO* child : childWOs)
        child->checkModelIsSet();
}

// The model is made with this object as its parent. A null result ends the program after a key
// press.
void WO::onCreate(const std::string& path, const Vector& scale, MESH_SHADING_TYPE shading)
{
    model = Model::New(this, path, scale, shading);
    if (model == nullptr)
    {
        std::cout << "WO::onCreate( '" << path << "', " << scale.toString() << ", " << shading << " )\n"
                  << "Failed to load...\n"
                  << "Press ENTER to exit...\n"
                  << std::flush;
        std::cin.get();
        std::exit(-1);
    }
}

void WO::onCreate() { model = new Model(this); }

} // namespace Kelm
