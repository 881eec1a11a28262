#include "gl/KelmGLRendererBase.h"

#include "camera/Camera.h"
#include "camera/CameraStandardEZNav.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerFrameCapture.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"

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
    const CameraViewport& vp = cam->getCameraViewport();
    glViewport(vp.x, vp.y, static_cast<GLsizei>(vp.width), static_cast<GLsizei>(vp.height));
    // Fixed-function light positions are taken under the model-view current when they are issued.
    ManagerLight::applyFixedFunctionLights();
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

void KelmGLRendererBase::renderShadowMap(Camera*, WorldContainer*) {}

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
