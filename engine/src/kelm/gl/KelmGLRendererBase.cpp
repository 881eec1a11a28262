/*
 * Shared machinery for the engine's renderers: camera set-up, a depth-only shadow pass from the
 * first light, colour-id picking read back from the back buffer, depth unprojection, and one-shot
 * frame capture. The constructor creates the camera transforms block only on GL 3.2 or later;
 * setupCamera uses the block when it exists and the fixed-function matrix stacks when it does not.
 * The shadow framebuffer, depth texture and camera are created lazily by initShadowMap and
 * released by shutdownShadowMap, which resets the flag so they can be created again. Picking reads
 * whatever the last selection pass left in the back buffer, so that pass must run first and before
 * the buffers are swapped.
 */
#include "gl/KelmGLRendererBase.h"

#include "camera/Camera.h"
#include "camera/CameraStandardEZNav.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerFrameCapture.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "core/KelmUtils.h"
#include "model/Model.h"
#include "model/ModelDataShared.h"
#include "model/ModelMesh.h"
#include "scene/WO.h"
#include "scene/WOLight.h"
#include "scene/WorldContainer.h"

#include <SDL.h>
#include <fmt/core.h>

#include <iostream>

namespace Kelm
{

namespace
{

// The default argument records the caller's location, so reports name the renderer line that
// called rather than this helper.
void drainRendererErrors(int tag, const std::source_location& caller = std::source_location::current())
{
    printOpenGLErrors(tag, nullptr, caller);
}

// Leaves the given stack as the current matrix mode. setupCamera loads the projection first and
// the model-view last, so model-view stays current for the draws that follow.
void loadMatrix(GLenum stack, const Mat4& m)
{
    glMatrixMode(stack);
    glLoadIdentity();
    glMultMatrixf(m.data());
}

} // namespace

KelmGLRendererBase::KelmGLRendererBase()
{
    // A null block is how setupCamera chooses the matrix stacks, and renderShadowMap dereferences
    // the block only after its own GL 3.2 check.
    if (ManagerOpenGLState::isGL32OrGreater())
        cameraTransforms =
            std::make_unique<CameraTransformsBlock>(ManagerShader::getUniformBlockDataSize("CameraTransforms"));
}

KelmGLRendererBase::~KelmGLRendererBase() = default;

Mat4 KelmGLRendererBase::shadowBiasMatrix()
{
    // Maps clip coordinates to texture coordinates: clip -1 becomes 0 and clip +1 becomes 1 on
    // each axis.
    return Mat4({0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1});
}

void KelmGLRendererBase::setupCamera(Camera* cam, bool update)
{
    // Recomputes the camera's state, frustum, projection and view in that order. With false, the
    // matrices the camera already holds are used unchanged.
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
    // Below GL 3.2 the flag stays false, so every later call prints the error again.
    if (!ManagerOpenGLState::isGL32OrGreater())
    {
        fmt::print("{:s}ERROR: SHADOW MAPPING REQUIRES GL 3.2+ or greater", glErrorLocation());
        return;
    }
    if (shadowMapInitialized)
        return;
    // The caller's framebuffer binding is restored afterwards, so creating the shadow resources
    // never redirects its drawing.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    glGenTextures(1, &shadowDepthTexture);
    glBindTexture(GL_TEXTURE_2D, shadowDepthTexture);
    // Immutable single-level 32-bit depth storage; the framebuffer has no colour attachment.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT32, shadowMapSize, shadowMapSize);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepthTexture, 0);
    drainRendererErrors(12);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    shadowCamera = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
    // With the default size of 8192, the orthographic view is 512 by 512.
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
    // With no lights, the pass ends after initialisation and leaves the viewport and the block
    // untouched.
    if (ManagerLight::getNumLights() == 0)
        return;
    // Only the first light casts shadows. setupCamera then sets the shadow camera's square
    // viewport.
    placeShadowCameraAtLight(*cam, *ManagerLight::getLights().front());
    setupCamera(shadowCamera.get(), true);
    drainRendererErrors(12);

    // Unit 7 holds the map. The compare mode makes sampling return the result of a depth test
    // rather than a depth value, and the border depth of 1 makes points outside the map pass a
    // GL_LESS test.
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
    drainRendererErrors(12);

    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
    const GLenum none = GL_NONE;
    // The framebuffer only receives depth, so no colour buffer is drawn to.
    glDrawBuffers(1, &none);
    drainRendererErrors(12);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Culling front faces and offsetting depth by (1, 1) push the stored depths behind the lit
    // surfaces, which keeps surfaces from shadowing themselves.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);

    const Mat4& lightProjection = shadowCamera->getCameraProjectionMatrix();
    const Mat4& lightView = shadowCamera->getCameraViewMatrix();
    cameraTransforms->setProjection(lightProjection);
    cameraTransforms->setView(lightView);
    // Takes a world point to light texture coordinates and depth, each in the range 0 to 1.
    cameraTransforms->setShadowMatrix(shadowBiasMatrix() * lightProjection * lightView);
    cameraTransforms->setShadowMode(CameraTransformsBlock::depthPass);
    cameraTransforms->upload();
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    wList->renderWOs(*shadowCamera);

    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    // Only unit 0 is unbound here; unit 7 keeps the depth texture for the main pass, which the
    // block's afterShadowPass mode tells to sample it.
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
    // The light's view uses the same near and far planes as the viewing camera.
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
    // The camera is always released, but the GL names are deleted only while a window, and so a
    // context, exists. The names are zeroed either way, so the next pass creates fresh ones.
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
    // Each request is tried exactly once: both flags are cleared whether the write succeeds or
    // fails.
    if (captureRequested)
    {
        ManagerFrameCapture::captureFrame();
        captureRequested = false;
    }
    if (screenshotRequested)
    {
        // This is the frame count before the screenshot, so a frame left behind by a failed write
        // sits at this index.
        const std::size_t framesKept = ManagerFrameCapture::getFrameCount();
        const auto written = ManagerFrameCapture::captureFrameToFile(screenshotPath, true, nullptr);
        if (!written.success)
        {
            fmt::print("Error: the screenshot could not be written to '{:s}'\n", written.path);
            // A failed write keeps its frame, which nothing would ever take.
            if (ManagerFrameCapture::getFrameCount() > framesKept)
                (void)ManagerFrameCapture::eraseFrame(framesKept);
        }
        screenshotRequested = false;
        screenshotPath.clear();
    }
}

// The previous state is read before disabling, so the destructor restores exactly what it found.
KelmGLRendererBase::MultisampleOff::MultisampleOff() : wasOn(glIsEnabled(GL_MULTISAMPLE) == GL_TRUE)
{
    glDisable(GL_MULTISAMPLE);
}

KelmGLRendererBase::MultisampleOff::~MultisampleOff()
{
    if (wasOn)
        glEnable(GL_MULTISAMPLE);
}

std::array<std::uint8_t, 3> KelmGLRendererBase::meshSelectionColor(std::size_t meshIndex)
{
    // 24 bits are used: for example, index 70000 gives (1, 17, 112). Indices of 2^24 and above
    // share colours with lower ones.
    return {static_cast<std::uint8_t>((meshIndex >> 16) & 0xFF), static_cast<std::uint8_t>((meshIndex >> 8) & 0xFF),
            static_cast<std::uint8_t>(meshIndex & 0xFF)};
}

std::array<std::uint8_t, 3> KelmGLRendererBase::readSelectionPixel(int x, int y)
{
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    glReadBuffer(GL_BACK);
    // Row alignment 1 stops GL from padding the 3-byte row into the 4-byte array.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::array<std::uint8_t, 3> rgb{};
    // With a viewport height of 720, y = 100 reads row 620 counted from the bottom.
    glReadPixels(x, viewport[3] - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

WO* KelmGLRendererBase::readPickAtPoint(const SDL_MouseButtonEvent& e, Camera* cam, WorldContainer* wList)
{
    return pickWOAtPixel(e.x, e.y, cam, wList);
}

WO* KelmGLRendererBase::pickWOAtPixel(int x, int y, Camera*, WorldContainer* wList)
{
    // The camera is not used; the result depends only on the pixel and the order of the list, and
    // the first object whose id matches wins.
    const auto [r, g, b] = readSelectionPixel(x, y);
    for (std::size_t i = 0; i < wList->size(); ++i)
        if (WO* found = findWOByColor(wList->at(i), r, g, b))
            return found;
    return nullptr;
}

WO* KelmGLRendererBase::findWOByColor(WO* wo, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    const std::uint32_t id = wo->getID();
    // Only the low 24 bits of the id are compared, matching the colour encoding.
    if (((id >> 16) & 0xFF) == r && ((id >> 8) & 0xFF) == g && (id & 0xFF) == b)
        return wo;
    for (WO* child : wo->getChildren())
        if (WO* found = findWOByColor(child, r, g, b))
            return found;
    return nullptr;
}

MeshPickResult KelmGLRendererBase::pickMeshOfWO(int x, int y, Camera* cam, WO* wo)
{
    // Any missing model, mesh data or mesh gives the default result, with found false.
    if (wo == nullptr || wo->getModel() == nullptr || wo->getModel()->getModelDataShared() == nullptr)
        return {};
    Model& model = *wo->getModel();
    const std::vector<ModelMesh*>& meshes = model.getModelDataShared()->getMeshes();
    if (meshes.empty())
        return {};
    // Declared before any drawing, it keeps multisampling off through the readback and every
    // return below.
    const MultisampleOff singleSample;
    setupCamera(cam, true);
    drainRendererErrors(70);
    // This overwrites the back buffer, so the frame that was on display must be redrawn
    // afterwards.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const bool fixedFunction = !ManagerOpenGLState::isGL32OrGreater();
    // Model-view is made current so the push and multiply below act on it.
    if (ManagerOpenGLState::isCompatibilityProfile())
        glMatrixMode(GL_MODELVIEW);
    // An object culled by the frustum draws nothing, and the readback then sees only what the
    // clear left.
    if (!ManagerOpenGLState::isFrustumCullingEnabled() || wo->isVisibleInFrustum(cam->getCameraFrustum()))
    {
        const Mat4 m = model.getModelMatrix();
        const Mat4 n = model.getViewDisplayMatrix(*cam);
        // Mesh data is drawn in model coordinates: the fixed-function path needs the model matrix on
        // the stack, as every model's own selection draw puts it there.
        if (fixedFunction)
        {
            glPushMatrix();
            glMultMatrixf(m.data());
            for (const GLenum flatColourOff : {GL_LIGHTING, GL_TEXTURE_2D, GL_FOG, GL_BLEND})
                glDisable(flatColourOff);
        }
        for (std::size_t i = 0; i < meshes.size(); ++i)
        {
            const auto [r, g, b] = meshSelectionColor(i);
            meshes[i]->renderSelection(m, n, *cam, r, g, b);
        }
        if (fixedFunction)
            glPopMatrix();
    }
    // Flushes the queued draws before the pixel is read.
    glFlush();
    const std::array<std::uint8_t, 3> pixel = readSelectionPixel(x, y);
    // Returns the first mesh whose index colour equals the pixel.
    for (std::size_t i = 0; i < meshes.size(); ++i)
        if (pixel == meshSelectionColor(i))
            return {i, true, meshes[i]};
    std::cout << "WARNING: " << sourceLocationToString()
              << ": Meshes were found but not selected... But not found in matching loop\n";
    return {};
}

bool KelmGLRendererBase::unprojectPixel(int x, int y, Camera* cam, Vector& out)
{
    const CameraViewport& vp = cam->getCameraViewport();
    // The viewport comes from the camera, not from GL state, so it holds even if a later pass
    // changed glViewport.
    const std::array<std::int32_t, 4> viewport = {vp.x, vp.y, static_cast<std::int32_t>(vp.width),
                                                  static_cast<std::int32_t>(vp.height)};
    const float row = static_cast<float>(viewport[3] - y);
    glReadBuffer(GL_BACK);
    float depth = 0;
    // Reads the depth the last pass wrote at this pixel, on the same bottom-up row as the
    // selection read.
    glReadPixels(x, viewport[3] - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    Vector point;
    // The pixel is unprojected through the camera's current view and projection; on failure, out
    // keeps its old value.
    if (!unProject(static_cast<float>(x), row, depth, cam->getCameraViewMatrix(), cam->getCameraProjectionMatrix(),
                   viewport, point.x, point.y, point.z))
    {
        std::cout << sourceLocationToString()
                  << " Failed to invert PROJECTION-VIEW matrix within kelmGluUnProject...\n";
        return false;
    }
    out = point;
    return true;
}

// Empty defaults that derived renderers may override.
void KelmGLRendererBase::onWindowResized(int, int) {}

void KelmGLRendererBase::init() {}

} // namespace Kelm
