/*
 * Turns a world object into a viewpoint. Its pose, held in its model's display matrix, gives the
 * view matrix, and its field of view, clip distances and aspect ratio give a frustum and a
 * perspective or orthographic projection. Mouse motion read from the mouse handler turns and moves
 * it, a press can pick an object through the view's selection query, and it can be jointed to
 * another object and later freed with its world pose kept. Field changes reach the matrices only
 * when updateFrustum, updateProjectionMatrix and updateViewMatrix run, in that order as
 * updateCameraMatrices does, because the perspective matrix is built from the frustum.
 */
#include "camera/Camera.h"

#include "core/GLView.h"
#include "core/HandlerMouseState.h"
#include "core/ManagerWindowing.h"
#include "gl/ManagerOpenGLState.h"
#include "model/MGLBoundingShell.h"
#include "scene/WOGJoint.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <ostream>
#include <sstream>

namespace Kelm
{

namespace
{

// pi/180 and 180/pi in float, used by the horizontal and vertical field-of-view conversions.
constexpr float degreesToRadians = 0.017453292f;
constexpr float radiansToDegrees = 57.295776f;

// Reads the entries at(c, 0..2) as a vector; with c = 3 these are the entries updateViewMatrix
// treats as a translation.
Vector column(const Mat4& m, std::size_t c) { return {m.at(c, 0), m.at(c, 1), m.at(c, 2)}; }

// Shared warning for mouse callbacks that find no handler, naming the skipped operation.
void warnNoMouseHandler(const char* operation)
{
    std::cout << "WARNING: Camera has nullptr mouseHandler. Ignoring Kelm::Camera::" << operation << "()...\n";
}

// Steps of five pixels, a started step counting whole.
int stepsFor(int pixels) { return (std::abs(pixels) + 4) / 5; }

} // namespace

// Prints the enum's qualified name. A value outside the two cases falls out of the switch to an
// error line that prints the value cast to char and the source file's name.
std::ostream& operator<<(std::ostream& out, Camera::PROJ_MATRIX_PROJ_TYPE type)
{
    switch (type)
    {
    case Camera::pmptPERSPECTIVE: return out << "Camera::PROJ_MATRIX_PROJ_TYPE::pmptPERSPECTIVE";
    case Camera::pmptORTHOGRAPHIC: return out << "Camera::PROJ_MATRIX_PROJ_TYPE::pmptORTHOGRAPHIC";
    }
    return out << "Camera::PROJ_MATRIX_PROJ_TYPE::  ERROR type not found for " << static_cast<char>(type) << ", "
               << std::source_location::current().file_name() << ":20\n";
}

// Packs the three axes as the first three groups of four values given to Mat4, each followed by 0,
// with 0,0,0,1 as the last group.
Mat4 Camera::orientationFromAxes(const Vector& look, const Vector& left, const Vector& normal)
{
    return Mat4({look.x, look.y, look.z, 0, left.x, left.y, left.z, 0, normal.x, normal.y, normal.z, 0, 0, 0, 0, 1});
}

// Field of view and clip distances come from the OpenGL state manager, and the aspect ratio comes
// from the window's width over its height when the camera is built.
Camera::Camera(GLView* view, HandlerMouseState* mouse)
    : verticalFOVDeg(ManagerOpenGLState::getFOV()), nearDistance(ManagerOpenGLState::getNearPlane()),
      farDistance(ManagerOpenGLState::getFarPlane()),
      aspectRatio(static_cast<float>(ManagerWindowing::getWindowWidth()) /
                  static_cast<float>(ManagerWindowing::getWindowHeight()))
{
    // A unit box: drawn and picked only while the bounding-box display is on.
    setModel(MGLBoundingShell::New(this, Vector(1, 1, 1)));
    // The camera does not delete either pointer. Either may be null, and the mouse callbacks then
    // warn and return.
    glView = view;
    mouseHandler = mouse;
    // Starting orthographic matrix spans 0..1 in x and y and -1..1 in depth, until the ortho
    // bounds rebuild it on a projection update.
    orthographicProjection = orthographicMatrix(0, 1, 0, 1, -1, 1);
    // Comes before the perspective matrix, which reads the frustum's near-plane width, height and
    // distances.
    updateFrustum();
    camProjectionType = pmptPERSPECTIVE;
    updateProjectionMatrixUsingPerspectiveProjection();
    // Last, so the view matrix matches the pose at construction.
    updateViewMatrix();
}

Camera::~Camera() = default;

// Both return the WO base's directions, which serve as the camera's look and up axes throughout.
Vector Camera::getLookDirection() const { return WO::getLookDirection(); }
Vector Camera::getNormalDirection() const { return WO::getNormalDirection(); }

// ---- movement and mouse look

void Camera::moveInLookDirection(float distance) { setPosition(getPosition() + getLookDirection() * distance); }
// The overloads without a distance move by camVelocity per call.
void Camera::moveInLookDirection() { moveInLookDirection(camVelocity); }
void Camera::moveOppositeLookDirection(float distance) { setPosition(getPosition() - getLookDirection() * distance); }
void Camera::moveOppositeLookDirection() { moveOppositeLookDirection(camVelocity); }
// Left is the model's relative Y direction, and moveRight goes the opposite way by the same step.
void Camera::moveLeft() { setPosition(getPosition() + getModel()->getRelYDirection() * camVelocity); }
void Camera::moveRight() { setPosition(getPosition() - getModel()->getRelYDirection() * camVelocity); }

// Pixels are divided by mouseSensitivityDivider. With a divider of 100, dx = 50 turns -0.5 about
// the horizontal-rotation axis and dy = 50 turns 0.5 about the model's relative Y.
void Camera::changeLookAtViaMouse(int dx, int dy)
{
    // No motion means no turn, which skips both rotation calls.
    if (dx == 0 && dy == 0)
        return;
    getModel()->rotateAboutAxis(axisOfHorizontalRotationViaMouseMotion,
                                -static_cast<float>(dx) / mouseSensitivityDivider);
    getModel()->rotateAboutRelY(static_cast<float>(dy) / mouseSensitivityDivider);
}

// Reads SDL's live keyboard state, so it reports whether left Ctrl is down at the moment of the
// call, not when the press happened.
bool Camera::isLeftCtrlHeld() const { return SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_LCTRL] != 0; }

// A press picks only when the view selects on mouse down or left Ctrl is held. The picked object,
// if any, receives the event.
void Camera::onMouseDown(const SDL_MouseButtonEvent& e)
{
    // Both pointers are checked here because pickAtMousePress uses them without checking.
    if (mouseHandler == nullptr)
    {
        warnNoMouseHandler("onMouseDown");
        return;
    }
    if (glView == nullptr)
    {
        std::cout << "WARNING: Camera has nullptr glView. Ignoring Kelm::Camera::onMouseDown()...\n";
        return;
    }
    if (!glView->isSelectOnMouseDown() && !isLeftCtrlHeld())
        return;
    if (WO* picked = pickAtMousePress())
        picked->onMouseSelect(e);
}

// Rebuilds projection and view from the current fields and pose before the query, so the pick uses
// this moment's matrices. Returns whatever the view last selected, which may be null.
WO* Camera::pickAtMousePress()
{
    int x = 0;
    int y = 0;
    mouseHandler->getMouseDownPosition(x, y);
    updateProjectionMatrix();
    updateViewMatrix();
    glView->performSelectionQuery(x, y, this);
    return glView->getLastSelectedWO();
}

// Only reports a missing handler; releasing a button otherwise has no effect.
void Camera::onMouseUp(const SDL_MouseButtonEvent&)
{
    if (mouseHandler == nullptr)
        warnNoMouseHandler("onMouseUp");
}

// Only reports a missing handler; scrolling otherwise has no effect.
void Camera::onMouseWheelScroll(const SDL_MouseWheelEvent&)
{
    if (mouseHandler == nullptr)
        warnNoMouseHandler("onMouseWheelScroll");
}

// Relative motion and button state come from the handler, not from the event.
void Camera::onMouseMove(const SDL_MouseMotionEvent&)
{
    if (mouseHandler == nullptr)
    {
        warnNoMouseHandler("onMouseMove");
        return;
    }
    if (mouseHandler->leftDown)
        changeLookAtViaMouse(mouseHandler->xrel, mouseHandler->yrel);
    // Right drag dollies in steps of camVelocity, one per started five pixels. Dragging up
    // (negative yrel) moves forward and dragging down moves back; yrel = -12 gives (12 + 4) / 5 =
    // 3 forward steps, and yrel = 0 gives none.
    if (mouseHandler->rightDown)
    {
        const int yrel = mouseHandler->yrel;
        for (int step = 0; step < stepsFor(yrel); ++step)
        {
            if (yrel < 0)
                moveInLookDirection();
            else
                moveOppositeLookDirection();
        }
    }
}

// ---- drawing

void Camera::render(const Camera& cam)
{
    // The bounding shell is drawn only while showBoundingBox is set. The joint's axes are drawn
    // only when the camera is locked through a joint whose axesFlag is set.
    if (getModel() != nullptr && getModel()->showBoundingBox)
        getModel()->render(cam);
    if (isLockedWRTparent() && getJoint() != nullptr && getJoint()->axesFlag != 0)
        getJoint()->renderAxes(cam);
}

void Camera::renderSelection(const Camera& cam)
{
    // With no box drawn there is nothing to pick, so no selection pass is drawn either.
    if (getModel() == nullptr || !getModel()->showBoundingBox)
        return;
    // The model receives the selection colour with the first and third bytes of
    // getSelectionColor's order swapped.
    const auto bytes = getSelectionColor();
    getModel()->renderSelection(cam, bytes[2], bytes[1], bytes[0]);
}

// ---- attachment

void Camera::attachCameraToWO(WO* target, Vector point)
{
    // Parents first, then builds the joint that locks the camera to the target.
    setParentWO(target);
    // The point is given in world space and becomes the joint's anchor in the target model's local
    // frame.
    const Vector anchor = target->getModel()->transformToLocal(point);
    // Up is the horizontal-rotation axis. right = up × toward and look = right × up, so look
    // points toward the point with its component along up removed.
    const Vector towardPoint = (point - getPosition()).getNormalized();
    const Vector up = axisOfHorizontalRotationViaMouseMotion.getNormalized();
    const Vector right = up.crossProduct(towardPoint).getNormalized();
    const Vector look = right.crossProduct(up).getNormalized();
    lockWRTparent(new WOGJoint(this, anchor, up, look));
}

// Without a joint nothing happens.
void Camera::detachCameraFromWO()
{
    if (getJoint() == nullptr)
        return;
    // The world position and orientation are captured before unlocking and resetPose. They are
    // written back afterwards, so the camera stays where it appeared while attached.
    const Vector position = getPosition();
    const Mat4 orientation = getDisplayMatrixCopy();
    unlockWRTparent();
    setParentWO(nullptr);
    getModel()->resetPose();
    setPosition(position);
    setDisplayMatrix(orientation);
}

// Zero when not attached, since there is no joint to ask.
float Camera::getJointZoomFactor() const { return getJoint() != nullptr ? getJoint()->getZoomFactor() : 0.0f; }

// jointZoomFactor mirrors the joint's value for toString and is left unchanged when there is no
// joint.
void Camera::setJointZoomFactor(float zoom)
{
    if (getJoint() == nullptr)
    {
        std::cout << "WARNING: CameraOLD is not watching a WO, no joint exists from which to measure distance\n"
                  << "\tno value set...\n\n";
        return;
    }
    getJoint()->setZoomFactor(zoom);
    jointZoomFactor = zoom;
}

// ---- simple fields

void Camera::setCameraVelocity(float velocity) { camVelocity = velocity; }
float Camera::getCameraVelocity() const { return camVelocity; }
void Camera::setMouseSensitivityDivider(float pixelsPerRadian) { mouseSensitivityDivider = pixelsPerRadian; }
WO* Camera::getActorToWatch() const { return actorToWatch; }
void Camera::setCameraVerticalFOV(float degrees) { verticalFOVDeg = degrees; }
void Camera::setCameraAspectRatioWidthToHeight(float widthToHeight) { aspectRatio = widthToHeight; }
void Camera::setCameraNearClippingPlaneDistance(float distance) { nearDistance = distance; }
void Camera::setCameraFarClippingPlaneDistance(float distance) { farDistance = distance; }
Vector Camera::getCameraAxisOfHorizontalRotationViaMouseMotion() const { return axisOfHorizontalRotationViaMouseMotion; }
Vector Camera::getCameraLookAtPoint() const { return getPosition() + getLookDirection(); }

// Stores the actor before calling startCameraBehavior, whose base version only prints advice to
// override it.
void Camera::watchActor(WO* actor)
{
    actorToWatch = actor;
    startCameraBehavior();
}

void Camera::startCameraBehavior()
{
    std::cout << "Overload Kelm::Camera::startCameraBehavior() within a\n"
              << "Camera that needs to compute any initial information\n"
              << "before update is invoked during each render. For example\n"
              << "if this camera chases a WO; compute any initial data that\n"
              << "Kelm::Camera::update() may utilize. If no need for this exists\n"
              << "simply overload this method with an empty body in your own\n"
              << "Camera subclass.\n";
}

// hFOV = 2 atan(tan(vFOV / 2) × aspect). For example, 60° vertical at 16/9 gives 2 atan(1.0264) ≈
// 91.5°.
float Camera::getCameraHorizontalFOVDeg() const
{
    return 2.0f * std::atan(std::tan(verticalFOVDeg * degreesToRadians * 0.5f) * aspectRatio) * radiansToDegrees;
}

// Stores and returns the vertical FOV that gives the requested horizontal one at the current
// aspect; 90° at aspect 1 stays 90°. A later aspect change keeps the vertical value, so the
// horizontal one then shifts.
float Camera::setCameraHorizontalFOV(float degrees)
{
    verticalFOVDeg = 2.0f * std::atan(std::tan(degrees * degreesToRadians * 0.5f) / aspectRatio) * radiansToDegrees;
    return verticalFOVDeg;
}

// When on, updateViewMatrix places and turns the eye by this transform relative to the camera's
// pose, instead of looking from the position itself.
void Camera::setCameraRelativeViewTransform(bool on, Mat4 transform)
{
    relativeViewTransformOn = on;
    relativeViewTransform = transform;
}

// ---- orientation setters

bool Camera::mayReorient(const char* setterName) const
{
    // While the camera is locked to a parent, every setter that calls this only prints a notice
    // and returns false.
    if (!isLockedWRTparent())
        return true;
    std::cout << "Cannot set camera look at point when it is attached\n"
              << "to a parent... Returning from Kelm::Camera::" << setterName << "\n"
              << "w/ no action taken...\n";
    return false;
}

// Rebuilds an orthonormal frame: look toward the point, left = old normal × look, normal = look ×
// left. The old normal is kept as nearly as it can be while becoming perpendicular to look.
void Camera::setCameraLookAtPoint(Vector point)
{
    if (!mayReorient("setCameraLookAtPoint"))
        return;
    const Vector look = (point - getPosition()).getNormalized();
    const Vector normal = getNormalDirection().getNormalized();
    const Vector left = normal.crossProduct(look).getNormalized();
    setDisplayMatrix(orientationFromAxes(look, left, look.crossProduct(left).getNormalized()));
    // Among the orientation setters, only this path, also taken by setCameraLookDirection,
    // refreshes the view matrix.
    updateViewMatrix();
}

// Aims at a point one unit along the direction, so the direction's length does not matter.
void Camera::setCameraLookDirection(Vector direction)
{
    if (!mayReorient("setCameraLookDirection"))
        return;
    setCameraLookAtPoint(getPosition() + direction.getNormalized());
}

// The normal is taken exactly. Look keeps only its part perpendicular to it: left = normal × look,
// and the look stored is left × normal.
void Camera::setCameraNormalPoint(Vector point)
{
    if (!mayReorient("setCameraNormalPoint"))
        return;
    const Vector look = getLookDirection().getNormalized();
    const Vector normal = (point - getPosition()).getNormalized();
    const Vector left = normal.crossProduct(look).getNormalized();
    setDisplayMatrix(orientationFromAxes(left.crossProduct(normal), left, normal));
}

void Camera::setCameraNormalDirection(Vector direction)
{
    if (!mayReorient("setCameraNormalDirection"))
        return;
    setCameraNormalPoint(getPosition() + direction.getNormalized());
}

// Skips the locked-parent check. It also changes the mouse's turning axis and re-levels the pose
// with the axis as up; for example, axis (0,0,1) with look (1,0,1)/√2 gives look (1,0,0).
void Camera::setCameraAxisOfHorizontalRotationViaMouseMotion(Vector axis)
{
    axisOfHorizontalRotationViaMouseMotion = axis.getNormalized();
    const Vector& up = axisOfHorizontalRotationViaMouseMotion;
    const Vector look = getLookDirection().getNormalized();
    const Vector left = up.crossProduct(look).getNormalized();
    setDisplayMatrix(orientationFromAxes(left.crossProduct(up).getNormalized(), left, up));
}

// ---- projection, frustum and view

void Camera::getCameraProjectionMatrixCopy(float* out) const
{
    // Copies 16 floats from whichever matrix currentProjection points at, so out must hold at
    // least 16.
    std::copy_n(currentProjection->data(), 16, out);
}

void Camera::getCameraViewMatrixCopy(float* out) const { std::copy_n(viewMatrix.data(), 16, out); }

// Overwrites the matrix of the current type. The next updateProjectionMatrix rebuilds it from the
// fields and discards this value.
void Camera::setCameraProjectionMatrix(const Mat4& m)
{
    if (currentProjection == &orthographicProjection)
        orthographicProjection = m;
    else
        perspectiveProjection = m;
}

// Also retargets currentProjection; any other value sets the type but leaves the pointer as it
// was.
void Camera::setCameraProjectionType(PROJ_MATRIX_PROJ_TYPE type)
{
    camProjectionType = type;
    if (type == pmptPERSPECTIVE)
        currentProjection = &perspectiveProjection;
    else if (type == pmptORTHOGRAPHIC)
        currentProjection = &orthographicProjection;
}

// Stores the bounds only; the matrix changes at the next projection update. Near and far are
// shared with the perspective frustum.
void Camera::setCameraOrthographicFrustum(float left, float right, float bottom, float top, float nearPlane,
                                          float farPlane)
{
    orthoLeft = left;
    orthoRight = right;
    orthoBottom = bottom;
    orthoTop = top;
    nearDistance = nearPlane;
    farDistance = farPlane;
}

// Centres the box on the view axis, so width 10 gives left -5 and right 5.
void Camera::setCameraOrthographicWidthHeight(float width, float height)
{
    orthoLeft = -width / 2;
    orthoRight = width / 2;
    orthoTop = height / 2;
    orthoBottom = -height / 2;
}

// Returns depth, width and height as x, y and z.
Vector Camera::getCameraOrthographicFrustumExtents() const
{
    return {std::abs(farDistance - nearDistance), std::abs(orthoLeft - orthoRight), std::abs(orthoTop - orthoBottom)};
}

void Camera::updateCameraMatrices()
{
    updateFrustum();
    updateProjectionMatrix();
    updateViewMatrix();
}

// Built from the lens fields and the current pose, so it reflects the pose only as of its last
// call.
void Camera::updateFrustum()
{
    frustum = KelmGeometryFrustum(aspectRatio, verticalFOVDeg, nearDistance, farDistance, getLookDirection(),
                                  getNormalDirection(), getPosition());
}

void Camera::updateProjectionMatrix()
{
    switch (camProjectionType)
    {
    case pmptORTHOGRAPHIC: updateProjectionMatrixUsingOrthographicProjection(); return;
    case pmptPERSPECTIVE: updateProjectionMatrixUsingPerspectiveProjection(); return;
    }
    // Any value outside the two kinds warns, falls back to perspective and repoints
    // currentProjection to match.
    std::cout << "WARNING: Kelm::Camera::updateProjectionMatrix()... this->camProjectionType\n"
              << "   is set to an invalid value of " << camProjectionType << "\n"
              << "   valid values are " << pmptPERSPECTIVE << " or " << pmptORTHOGRAPHIC
              << ", updating using Kelm::Camera::updateProjectionMatrixUsingPerspectiveProjection()...\n";
    currentProjection = &perspectiveProjection;
    updateProjectionMatrixUsingPerspectiveProjection();
}

// Entries of the standard symmetric OpenGL perspective matrix: x scale 2n/w, y scale 2n/h, and
// depth n..f mapped to -1..1. For example, n = 1 and f = 101 give (f+n)/(n-f) = -1.02 and
// 2fn/(n-f) = -2.02.
void Camera::updateProjectionMatrixUsingPerspectiveProjection()
{
    const float w = frustum.getNearPlaneWidth();
    const float h = frustum.getNearPlaneHeight();
    const float n = frustum.getNearPlaneDistance();
    const float f = frustum.getFarPlaneDistance();
    perspectiveProjection = Mat4({2 * n / w, 0, 0, 0, 0, 2 * n / h, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0,
                                  2 * f * n / (n - f), 0});
}

void Camera::updateProjectionMatrixUsingOrthographicProjection()
{
    // Uses the ortho bounds with the near and far distances it shares with the frustum.
    orthographicProjection = orthographicMatrix(orthoLeft, orthoRight, orthoBottom, orthoTop, nearDistance, farDistance);
}

void Camera::updateViewMatrix()
{
    if (!relativeViewTransformOn)
    {
        // The eye sits at the position and looks one unit along look, with the normal as up.
        viewMatrix = lookAtMatrix(getPosition(), getCameraLookAtPoint(), getNormalDirection());
        return;
    }
    // The relative transform's translation is an offset in the camera's frame, rotated by the
    // display matrix and added to the display translation and the position. The eye looks along
    // the first axis of display × rotation, with its third axis as up.
    const Mat4& display = getDisplayMatrix();
    Mat4 rotation = relativeViewTransform;
    const Vector offset(rotation.at(3, 0), rotation.at(3, 1), rotation.at(3, 2));
    // The translation is zeroed so that display × rotation only rotates.
    rotation.at(3, 0) = rotation.at(3, 1) = rotation.at(3, 2) = 0;
    const Mat4 eyeAxes = display * rotation;
    const Vector eye = offset.transformByDCM(display) + column(display, 3) + getPosition();
    viewMatrix = lookAtMatrix(eye, eye + column(eyeAxes, 0), column(eyeAxes, 2));
}

// ---- text

std::string Camera::toString() const
{
    // Dumps the lens, pose and matrix state. The watched actor's id and label are added only when
    // an actor is set.
    std::ostringstream text;
    text << "Camera Info:\n"
         << "   Vertical FOV Deg: " << verticalFOVDeg << " Aspect Ratio WidthToHeight: " << aspectRatio << "\n"
         << "   Horizontal FOV Deg: " << getCameraHorizontalFOVDeg() << "\n"
         << "   Near Clipping Plane Dist: " << nearDistance << " Far Clipping Plane Dist: " << farDistance << "\n"
         << "   Projection Type is: " << camProjectionType << "\n"
         << "   Orthographic Frustum left, right, top, bottom: " << orthoLeft << ", " << orthoRight << ", "
         << orthoTop << ", " << orthoBottom << "\n"
         << "   Current Position: " << getPosition().toStringWithPrecision(3)
         << " Look Dir: " << getLookDirection().toStringWithPrecision(3)
         << " Normal Dir" << getNormalDirection().toStringWithPrecision(3) << "\n"
         << "   Axis of Horizontal Rotation Via Mouse Motion: "
         << axisOfHorizontalRotationViaMouseMotion.toStringWithPrecision(3) << "\n"
         << "   Camera Velocity: " << camVelocity << "\n"
         << "   Actor to watch: " << static_cast<const void*>(actorToWatch);
    if (actorToWatch != nullptr)
        text << " (" << actorToWatch->getID() << " - " << actorToWatch->getLabel() << ")";
    text << "\n"
         << "   Mouse sensitivity divider: " << mouseSensitivityDivider << " Joint Zoom Factor: " << jointZoomFactor
         << "\n"
         << "Viewport Info:\n"
         << viewport.toString() << "Model Matrix:\n"
         << getDisplayMatrix().toString(3) << "\n"
         << "View Matrix:\n"
         << viewMatrix.toString(3) << "\n"
         << "Proj Matrix type: " << camProjectionType << "\n"
         << "Proj Matrix:\n"
         << currentProjection->toString(3) << "\n"
         << "Current Perspective Projection Matrix:\n"
         << perspectiveProjection.toString(3) << "\n"
         << "Current Orthographic Projection Matrix:\n"
         << orthographicProjection.toString(3) << "\n"
         << "Frustum Info: " << frustum.toString();
    return text.str();
}

} // namespace Kelm
