#pragma once

#include "camera/CameraViewport.h"
#include "math/KelmGeometryFrustum.h"
#include "math/Mat4T.h"
#include "math/VectorT.h"
#include "scene/WO.h"

#include <cstdint>
#include <iosfwd>
#include <string>

namespace Kelm
{

class GLView;
class HandlerMouseState;

// The world object the view looks through: projection (perspective or orthographic), view matrix,
// frustum and viewport, stepping and mouse look, and attachment to another object through a joint.
// Each camera kind steers itself in update, which the renderer calls once per drawn frame before it
// rebuilds the matrices.
class Camera : public WO
{
public:
    enum PROJ_MATRIX_PROJ_TYPE : std::uint8_t
    {
        pmptPERSPECTIVE = 0,
        pmptORTHOGRAPHIC = 1
    };

    ~Camera() override;

    Vector getLookDirection() const override;
    Vector getNormalDirection() const override;
    void onMouseDown(const SDL_MouseButtonEvent& e) override;
    void onMouseUp(const SDL_MouseButtonEvent& e) override;
    void onMouseWheelScroll(const SDL_MouseWheelEvent& e) override;
    void onMouseMove(const SDL_MouseMotionEvent& e) override;
    // The model's box edges, only while its bounding box is shown; the joint's axes when asked for.
    void render(const Camera& cam) override;
    void renderSelection(const Camera& cam) override;

    virtual void moveInLookDirection(float distance);
    virtual void moveInLookDirection();
    virtual void moveOppositeLookDirection(float distance);
    virtual void moveOppositeLookDirection();
    virtual void moveLeft();
    virtual void moveRight();
    // Pixels of mouse motion: dx turns about the axis of horizontal rotation, dy about the camera's left.
    virtual void changeLookAtViaMouse(int dx, int dy);
    // Locks the camera to the target through a joint anchored at the world point.
    virtual void attachCameraToWO(WO* target, Vector point);
    // Frees the camera where and as it is; a free camera stays as it is.
    virtual void detachCameraFromWO();
    // The joint's zoom factor while attached, else 0.
    virtual float getJointZoomFactor() const;
    virtual void setJointZoomFactor(float zoom);
    // The kind's per-frame behaviour.
    virtual void update() = 0;
    virtual void setCameraVelocity(float velocity);
    virtual float getCameraVelocity() const;
    // The four orientation setters refuse while the camera is attached.
    virtual void setCameraLookAtPoint(Vector point);
    virtual void setCameraLookDirection(Vector direction);
    virtual void setCameraNormalPoint(Vector point);
    virtual void setCameraNormalDirection(Vector direction);
    virtual void setMouseSensitivityDivider(float pixelsPerRadian);
    virtual void startCameraBehavior();
    virtual void watchActor(WO* actor);
    virtual WO* getActorToWatch() const;
    virtual void setCameraVerticalFOV(float degrees);
    // Stores the vertical field of view that gives this horizontal one at the current aspect; returns it.
    virtual float setCameraHorizontalFOV(float degrees);
    virtual void setCameraAspectRatioWidthToHeight(float widthToHeight);
    virtual void setCameraNearClippingPlaneDistance(float distance);
    virtual void setCameraFarClippingPlaneDistance(float distance);
    // Allowed while attached: the camera's normal turns to the new axis.
    virtual void setCameraAxisOfHorizontalRotationViaMouseMotion(Vector axis);
    virtual Vector getCameraAxisOfHorizontalRotationViaMouseMotion() const;
    virtual void setCameraRelativeViewTransform(bool on, Mat4 transform);
    virtual Vector getCameraLookAtPoint() const;
    // Frustum, projection and view, in that order.
    virtual void updateCameraMatrices();

    float getCameraVerticalFOVDeg() const { return verticalFOVDeg; }
    float getCameraNearClippingPlaneDistance() const { return nearDistance; }
    float getCameraFarClippingPlaneDistance() const { return farDistance; }
    float getCameraAspectRatioWidthToHeight() const { return aspectRatio; }
    float getCameraHorizontalFOVDeg() const;
    const Mat4& getCameraProjectionMatrix() const { return *currentProjection; }
    const Mat4& getCameraViewMatrix() const { return viewMatrix; }
    void getCameraProjectionMatrixCopy(float* out) const;
    void getCameraViewMatrixCopy(float* out) const;
    // Kept until the next updateViewMatrix.
    void setCameraViewMatrix(const Mat4& m) { viewMatrix = m; }
    // Replaces the matrix of the current projection type until the next updateProjectionMatrix.
    void setCameraProjectionMatrix(const Mat4& m);
    PROJ_MATRIX_PROJ_TYPE getCameraProjectionType() const { return camProjectionType; }
    void setCameraProjectionType(PROJ_MATRIX_PROJ_TYPE type);
    // Also sets the near and far distances the perspective matrix and the frustum use.
    void setCameraOrthographicFrustum(float left, float right, float bottom, float top, float nearPlane,
                                      float farPlane);
    void setCameraOrthographicWidthHeight(float width, float height);
    // (|far - near|, |left - right|, |top - bottom|)
    Vector getCameraOrthographicFrustumExtents() const;
    const CameraViewport& getCameraViewport() const { return viewport; }
    void setCameraViewport(const CameraViewport& newViewport) { viewport = newViewport; }
    // World lists cull against it.
    const KelmGeometryFrustum& getCameraFrustum() const { return frustum; }
    HandlerMouseState* getMouseHandler() const { return mouseHandler; }
    GLView* getGLView() const { return glView; }
    // Models drawn through a camera with this switch on keep depth writes on (the shadow-map light camera).
    bool isForcingDepthWrites() const { return forceDepthWrites; }
    void setForceDepthWrites(bool on) { forceDepthWrites = on; }

    void updateFrustum();
    void updateProjectionMatrix();
    // Reads the frustum, so updateFrustum comes first.
    void updateProjectionMatrixUsingPerspectiveProjection();
    void updateProjectionMatrixUsingOrthographicProjection();
    void updateViewMatrix();

    std::string toString() const;

protected:
    Camera(GLView* view, HandlerMouseState* mouse);

    // Columns look, left and normal, no translation.
    static Mat4 orientationFromAxes(const Vector& look, const Vector& left, const Vector& normal);
    // False, with the notice, while the camera is attached.
    bool mayReorient(const char* setterName) const;
    bool isLeftCtrlHeld() const;
    // The view's selection query at the press position, with this camera's current matrices.
    WO* pickAtMousePress();

    GLView* glView = nullptr;
    HandlerMouseState* mouseHandler = nullptr;
    KelmGeometryFrustum frustum;
    CameraViewport viewport;
    PROJ_MATRIX_PROJ_TYPE camProjectionType = pmptPERSPECTIVE;
    Vector axisOfHorizontalRotationViaMouseMotion{0, 0, 1};
    float camVelocity = 0.35f;
    float mouseSensitivityDivider = 285.0f;
    float jointZoomFactor = 0.7f;
    WO* actorToWatch = nullptr;
    bool relativeViewTransformOn = false;
    float verticalFOVDeg = 65.0f;
    float nearDistance = 0.1f;
    float farDistance = 1000.0f;
    float aspectRatio = 1.0f;
    Mat4 relativeViewTransform;
    Mat4 viewMatrix;
    const Mat4* currentProjection = &perspectiveProjection;
    Mat4 perspectiveProjection;
    Mat4 orthographicProjection;
    float orthoLeft = -10.0f;
    float orthoRight = 10.0f;
    float orthoTop = 10.0f;
    float orthoBottom = -10.0f;
    bool forceDepthWrites = false;
};

// "Camera::PROJ_MATRIX_PROJ_TYPE::pmptPERSPECTIVE" and the like.
std::ostream& operator<<(std::ostream& out, Camera::PROJ_MATRIX_PROJ_TYPE type);

} // namespace Kelm
