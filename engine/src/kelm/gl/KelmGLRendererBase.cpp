#include "gl/KelmGLRendererBase.h"

#include "camera/Camera.h"
#include "camera/CameraStandardEZNav.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerFrameCapture.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "scene/WOLight.h"
#include "scene/WorldContainer.h"

#include <fmt/core.h>

namespace Kelm
{

namespace
{

void drainErrors(int tag, const std::source_location& caller = std::source_location::current())
{
    printOpenGLErrors(tag, nullptr, glErrorLocation(caller));
}

void loadMatrix(GLenum stack, const Mat4& m)
{
    glMatrixMode(stack);
    glLoadIdentity();
    glMultMatrixf(m.data());
}

} // namespace

KelmGLRendererBase::KelmGLRendererBase()
{
    if (ManagerOpenGLState::isGL32OrGreater())
        cameraTransforms =
            std::make_unique<CameraTransformsBlock>(ManagerShader::getUniformBlockDataSize("CameraTransforms"));
}

KelmGLRendererBase::~KelmGLRendererBase() = default;

Mat4 KelmGLRendererBase::shadowBiasMatrix()
{
    return Mat4({0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1});
}

void KelmGLRendererBase::setupCamera(Camera* cam, bool update)
{
    if (update)
    {
        cam->update();
        cam->updateFrustum();
        cam->updateProjectionMatrix();
        cam->updateViewMatrix();
    }
    if (cameraTransforms != nullptr)
    {
        cameraTransforms->setView(cam->getCameraViewMatrix());
        cameraTransforms->setProjection(cam->getCameraProjectionMatrix());
        cameraTransforms->setShadowMode(CameraTransformsBlock::ordinary);
        cameraTransforms->upload();
    }
    else
    {
        loadMatrix(GL_PROJECTION, cam->getCameraProjectionMatrix());
        loadMatrix(GL_MODELVIEW, cam->getCameraViewMatrix());
    }
    setViewportOf(*cam);
    // Fixed-function light positions are taken under the model-view current when they are issued.
    ManagerLight::applyFixedFunctionLights();
}

void KelmGLRendererBase::setViewportOf(const Camera& cam)
{
    const CameraViewport& vp = cam.getCameraViewport();
    glViewport(vp.x, vp.y, static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
}

void KelmGLRendererBase::initShadowMap()
{
    if (!ManagerOpenGLState::isGL32OrGreater())
    {
        fmt::print("{:s}ERROR: SHADOW MAPPING REQUIRES GL 3.2+ or greater", glErrorLocation());
        return;
    }
    if (shadowMapInitialized)
        return;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glGenTextures(1, &shadowDepthTexture);
    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT32, shadowMapSize, shadowMapSize);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepthTexture, 0);
    drainErrors(12);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    shadowCamera = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
    const float extent = static_cast<float>(shadowMapSize) / 16.0f;
    shadowCamera->setCameraOrthographicWidthHeight(extent, extent);
    shadowCamera->setForceDepthWrites(true);
    shadowMapInitialized = true;
}

void KelmGLRendererBase::renderShadowMap(Camera* cam, WorldContainer* wList)
{
    if (!ManagerOpenGLState::isGL32OrGreater())
        return;
    if (!shadowMapInitialized)
        initShadowMap();
    if (ManagerLight::getNumLights() == 0)
        return;
    placeShadowCameraAtLight(*cam, *ManagerLight::getLights().front());
    setupCamera(shadowCamera.get(), true);
    drainErrors(12);

    glActiveTexture(GL_TEXTURE7);
    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const GLfloat border[] = {1, 0, 0, 0};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LESS);
    drainErrors(12);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    drainErrors(12);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);

    const Mat4& lightProjection = shadowCamera->getCameraProjectionMatrix();
    const Mat4& lightView = shadowCamera->getCameraViewMatrix();
    cameraTransforms->setProjection(lightProjection);
    cameraTransforms->setView(lightView);
    cameraTransforms->setShadowMatrix(shadowBiasMatrix() * lightProjection * lightView);
    cameraTransforms->setShadowMode(CameraTransformsBlock::depthPass);
    cameraTransforms->upload();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    wList->renderWOs(*shadowCamera);

    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    setViewportOf(*cam);
    cameraTransforms->setProjection(cam->getCameraProjectionMatrix());
    cameraTransforms->setView(cam->getCameraViewMatrix());
    cameraTransforms->setShadowMode(CameraTransformsBlock::afterShadowPass);
    cameraTransforms->upload();
}

// A point light looks through a perspective, a distant one through the orthographic square.
void KelmGLRendererBase::placeShadowCameraAtLight(const Camera& cam, const WOLight& light)
{
    shadowCamera->setCameraNearClippingPlaneDistance(cam.getCameraNearClippingPlaneDistance());
    shadowCamera->setCameraFarClippingPlaneDistance(cam.getCameraFarClippingPlaneDistance());
    shadowCamera->setCameraProjectionType(light.isPositionalLight() ? Camera::pmptPERSPECTIVE
                                                                    : Camera::pmptORTHOGRAPHIC);
    shadowCamera->setPosition(light.getPosition());
    shadowCamera->setDisplayMatrix(light.getDisplayMatrix());
    shadowCamera->setCameraViewport({0, 0, static_cast<std::uint32_t>(shadowMapSize),
                                     static_cast<std::uint32_t>(shadowMapSize)});
    glViewport(0, 0, shadowMapSize, shadowMapSize);
    shadowCamera->updateCameraMatrices();
}

void KelmGLRendererBase::shutdownShadowMap()
{
    if (!ManagerOpenGLState::isGL32OrGreater())
        return;
    shadowCamera.reset();
    if (ManagerWindowing::windowExists())
    {
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &shadowDepthTexture);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0, 0);
    }
    shadowFramebuffer = 0;
    shadowDepthTexture = 0;
    shadowMapInitialized = false;
}

bool KelmGLRendererBase::isCaptureRequested() const { return captureRequested; }
void KelmGLRendererBase::setCaptureRequested(bool requested) { captureRequested = requested; }
bool KelmGLRendererBase::isScreenshotRequested() const { return screenshotRequested; }

void KelmGLRendererBase::requestScreenshot(bool requested, const std::string& path)
{
    screenshotRequested = requested;
    screenshotPath = path;
}

void KelmGLRendererBase::setScreenshotRequested(bool requested) { screenshotRequested = requested; }

void KelmGLRendererBase::takePendingCaptures()
{
    if (captureRequested)
    {
        ManagerFrameCapture::captureFrame();
        captureRequested = false;
    }
    if (screenshotRequested)
    {
        ManagerFrameCapture::captureFrameToFile(screenshotPath, true, nullptr);
        screenshotRequested = false;
        screenshotPath.clear();
    }
}

void KelmGLRendererBase::onWindowResized(int, int) {}

void KelmGLRendererBase::init() {}

} // namespace Kelm
