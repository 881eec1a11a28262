#pragma once

#include "camera/CameraViewport.h"
#include "math/KelmGeometryFrustum.h"
#include "scene/WO.h"

namespace Kelm
{

class GLView;
class HandlerMouseState;

// A world object that the renderer looks through: aspect ratio, viewport and the shared mouse state.
class Camera : public WO
{
public:
    ~Camera() override;

    HandlerMouseState* getMouseHandler() const { return mouseHandler; }
    GLView* getGLView() const { return glView; }

    float getCameraAspectRatioWidthToHeight() const { return aspectRatio; }
    void setCameraAspectRatioWidthToHeight(float widthToHeight) { aspectRatio = widthToHeight; }
    const CameraViewport& getCameraViewport() const { return viewport; }
    // World lists cull against it.
    const KelmGeometryFrustum& getCameraFrustum() const { return frustum; }
    void setCameraViewport(const CameraViewport& newViewport) { viewport = newViewport; }

    virtual void startCameraBehavior();
    // Frees a camera that is attached to an object; a free camera stays as it is.
    virtual void detachCameraFromWO();

protected:
    Camera(GLView* view, HandlerMouseState* mouse);

private:
    GLView* glView = nullptr;
    HandlerMouseState* mouseHandler = nullptr;
    float aspectRatio = 1.0f;
    CameraViewport viewport;
    KelmGeometryFrustum frustum;
};

} // namespace Kelm
