#include "gl/KelmGLRenderer.h"

#include "camera/Camera.h"
#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmFrameBufferObject.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "scene/SelectionQueryResult.h"
#include "scene/WorldContainer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <iostream>

namespace Kelm
{

namespace
{

constexpr float radiansPerDegree = 0.017453292f;

bool isSplitStereo() { return ManagerWindowing::isStereoSplitHorizontal() || ManagerWindowing::isStereoSplitVertical(); }

// Points to the camera's left in the engine's x-forward, z-up convention.
Vector cameraLeft(const Camera& cam) { return cam.getNormalDirection().crossProduct(cam.getLookDirection()); }

} // namespace

KelmGLRenderer* KelmGLRenderer::New()
{
    auto* renderer = new KelmGLRenderer();
    renderer->init();
    return renderer;
}

KelmGLRenderer::KelmGLRenderer()
{
    stereoSeparation = toFloat(ManagerEnvironmentConfiguration::getVariableValue("stereoseperation"));
    stereoPlane = toFloat(ManagerEnvironmentConfiguration::getVariableValue("stereoplane"));
    if (stereoPlane < 0)
        stereoPlane = ManagerOpenGLState::getFarPlane() / 2.0f;
}

KelmGLRenderer::~KelmGLRenderer()
{
    leftEyeFramebuffer.reset();
    rightEyeFramebuffer.reset();
    shutdownShadowMap();
}

void KelmGLRenderer::init()
{
    if (isSplitStereo())
    {
        const int width = ManagerWindowing::getWindowWidth();
        const int height = ManagerWindowing::getWindowHeight();
        leftEyeFramebuffer.reset(KelmFrameBufferObject::New(width, height, 1, true, false, false, false, 16));
        rightEyeFramebuffer.reset(KelmFrameBufferObject::New(width, height, 1, true, false, false, false, 16));
        std::cout << "Initialized Stereoscopic Frame Buffers...\n";
    }
    if (useShadows)
        initShadowMap();
}

void KelmGLRenderer::render(Camera* cam, WorldContainer* wList)
{
    printOpenGLErrors(808080, nullptr, glErrorLocation());
    if (cam == nullptr || wList == nullptr)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    else if (!ManagerWindowing::isStereoEnabled())
        renderMono(cam, wList);
    else if (isSplitStereo())
        renderStereoSplit(cam, wList);
    else
        renderStereoQuadBuffer(cam, wList);
    SDL_GL_SwapWindow(ManagerWindowing::getWindow());
}

void KelmGLRenderer::renderMono(Camera* cam, WorldContainer* wList)
{
    setupCamera(cam, true);
    printOpenGLErrors(70, nullptr, glErrorLocation());
    renderScene(cam, wList, true);
}

void KelmGLRenderer::renderScene(Camera* cam, WorldContainer* wList, bool clear)
{
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (ManagerOpenGLState::isCompatibilityProfile())
        glMatrixMode(GL_MODELVIEW);
    ManagerLight::prepareLights(*cam);
    wList->updateRenderOrder(*cam);
    if (useShadows)
        renderShadowMap(cam, wList);
    wList->renderWOs(*cam);
    cam->render(*cam);
    wList->renderGUI(*cam);
    glFlush();
    takePendingCaptures();
}

KelmGLRenderer::StereoFrustums KelmGLRenderer::stereoFrustums(float plane, float separation, float nearPlane,
                                                              float horizontalFOVDeg, float verticalFOVDeg)
{
    const float halfWidthAtPlane = plane * std::tan(horizontalFOVDeg * radiansPerDegree / 2.0f);
    const float top = nearPlane * std::tan(verticalFOVDeg * radiansPerDegree / 2.0f);
    const float a = nearPlane * (halfWidthAtPlane + separation / 2.0f) / plane;
    const float b = nearPlane * (halfWidthAtPlane - separation / 2.0f) / plane;
    return {.firstLeft = -a, .firstRight = b, .secondLeft = -b, .secondRight = a, .bottom = -top, .top = top};
}

KelmGLRenderer::StereoFrustums KelmGLRenderer::stereoFrustumsFor(const Camera& cam) const
{
    return stereoFrustums(stereoPlane, stereoSeparation, cam.getCameraNearClippingPlaneDistance(),
                          cam.getCameraHorizontalFOVDeg(), cam.getCameraVerticalFOVDeg());
}

void KelmGLRenderer::setEyeFrustum(float left, float right, float bottom, float top, float nearPlane, float farPlane,
                                   bool rightEye, float separation, Camera* cam)
{
    cam->update();
    const Vector toLeft = cameraLeft(*cam);
    cam->moveRelative(rightEye ? toLeft * -separation : toLeft * (2.0f * separation));
    cam->updateFrustum();
    cam->updateViewMatrix();
    // The shader path reads the eye from the camera block; both eyes would otherwise draw alike there.
    if (cameraTransforms != nullptr)
    {
        cameraTransforms->setView(cam->getCameraViewMatrix());
        cameraTransforms->setProjection(frustumMatrix(left, right, bottom, top, nearPlane, farPlane));
        cameraTransforms->setShadowMode(CameraTransformsBlock::ordinary);
        cameraTransforms->upload();
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(left, right, bottom, top, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(cam->getCameraViewMatrix().data());
    ManagerLight::applyFixedFunctionLights();
}

void KelmGLRenderer::moveCameraBackFromLeftEye(Camera* cam) const
{
    cam->moveRelative(cameraLeft(*cam) * -stereoSeparation);
}

void KelmGLRenderer::renderStereoQuadBuffer(Camera* cam, WorldContainer* wList)
{
    const StereoFrustums eyes = stereoFrustumsFor(*cam);
    const float n = cam->getCameraNearClippingPlaneDistance();
    const float f = cam->getCameraFarClippingPlaneDistance();
    setEyeFrustum(eyes.firstLeft, eyes.firstRight, eyes.bottom, eyes.top, n, f, true, stereoSeparation, cam);
    glDrawBuffer(GL_BACK_RIGHT);
    renderScene(cam, wList, true);
    setEyeFrustum(eyes.secondLeft, eyes.secondRight, eyes.bottom, eyes.top, n, f, false, stereoSeparation, cam);
    glDrawBuffer(GL_BACK_LEFT);
    renderScene(cam, wList, true);
    moveCameraBackFromLeftEye(cam);
}

void KelmGLRenderer::renderStereoSplit(Camera* cam, WorldContainer* wList)
{
    if (leftEyeFramebuffer == nullptr || rightEyeFramebuffer == nullptr)
    {
        renderMono(cam, wList);
        return;
    }
    const StereoFrustums eyes = stereoFrustumsFor(*cam);
    const float n = cam->getCameraNearClippingPlaneDistance();
    const float f = cam->getCameraFarClippingPlaneDistance();
    setEyeFrustum(eyes.firstLeft, eyes.firstRight, eyes.bottom, eyes.top, n, f, true, stereoSeparation, cam);
    rightEyeFramebuffer->bind();
    renderScene(cam, wList, true);
    rightEyeFramebuffer->unbind(true);
    setEyeFrustum(eyes.secondLeft, eyes.secondRight, eyes.bottom, eyes.top, n, f, false, stereoSeparation, cam);
    leftEyeFramebuffer->bind();
    renderScene(cam, wList, true);
    leftEyeFramebuffer->unbind(true);
    moveCameraBackFromLeftEye(cam);
    if (ManagerWindowing::isStereoSplitHorizontal())
        drawStereoSplitHorizontal(cam);
    else
        drawStereoSplitVertical(cam);
}

void KelmGLRenderer::drawStereoSplitHorizontal(Camera*) {}

void KelmGLRenderer::drawStereoSplitVertical(Camera*) {}

// Nothing can be hit until objects draw themselves; the result keeps the pixel asked about.
void KelmGLRenderer::pickAt(Camera*, WorldContainer*, SelectionQueryResult& result, int x, int y)
{
    result.pixelX = static_cast<std::uint32_t>(x);
    result.pixelY = static_cast<std::uint32_t>(y);
}

} // namespace Kelm
