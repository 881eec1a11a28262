/*
 * Renders each frame of a world container through a camera in one of three ways. Mono draws the
 * scene once. Quad-buffered stereo draws each eye to GL_BACK_RIGHT and GL_BACK_LEFT. Split stereo
 * draws each eye into its own framebuffer object, then puts both textures on half-screen quads.
 * Each eye is made by moving the camera sideways and giving it an asymmetric frustum, then moving
 * it back. The stereo settings read at construction and the targets, quads, quad program and
 * shadow map made in init are shared by these paths; New runs init right after construction.
 * pickAt renders a selection pass and gathers the object, mesh and world point under a pixel.
 */
#include "gl/KelmGLRenderer.h"

#include "camera/Camera.h"
#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/GLSLShaderDataShared.h"
#include "gl/KelmFrameBufferObject.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/Tex.h"
#include "model/IndexedGeometryQuad.h"
#include "model/MGL.h"
#include "model/ModelMeshSkin.h"
#include "scene/SelectionQueryResult.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"

#include <GL/glew.h>
#include <SDL.h>

#include <cmath>
#include <iostream>

namespace Kelm
{

namespace
{

// Pi / 180, used to turn the camera's field-of-view degrees into radians for std::tan.
constexpr float radiansPerDegree = 0.017453292f;

bool isSplitStereo() { return ManagerWindowing::isStereoSplitHorizontal() || ManagerWindowing::isStereoSplitVertical(); }

// Points to the camera's left in the engine's x-forward, z-up convention.
Vector cameraLeft(const Camera& cam) { return cam.getNormalDirection().crossProduct(cam.getLookDirection()); }

GLSLShaderDataShared* loadEyeQuadProgram()
{
    const std::string& mm = ManagerEnvironmentConfiguration::getSharedMultimediaPath();
    return ManagerShader::loadShader(mm + "shaders/stereoEyeQuadGL32.vert", mm + "shaders/stereoEyeQuadGL32.frag", "",
                                     GL_TRIANGLES, GL_TRIANGLE_STRIP, 3);
}

} // namespace

// The constructor only reads settings; GL resources come from init, so renderers are made through
// New.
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
    // A negative plane means half the far plane, for example a far plane of 1000 gives 500.
    if (stereoPlane < 0)
        stereoPlane = ManagerOpenGLState::getFarPlane() / 2.0f;
}

KelmGLRenderer::~KelmGLRenderer()
{
    // The eye targets and quads go first, then the shadow map.
    leftEyeFramebuffer.reset();
    leftEyeQuad.reset();
    rightEyeFramebuffer.reset();
    rightEyeQuad.reset();
    shutdownShadowMap();
}

void KelmGLRenderer::init()
{
    // Eye targets and quads exist only in split stereo; every other mode leaves them null.
    if (isSplitStereo())
    {
        const int width = ManagerWindowing::getWindowWidth();
        const int height = ManagerWindowing::getWindowHeight();
        // Window-sized, one colour texture, depth, 16 samples asked for, which New lowers to what
        // the hardware allows.
        leftEyeFramebuffer.reset(KelmFrameBufferObject::New(width, height, 1, true, false, false, false, 16));
        rightEyeFramebuffer.reset(KelmFrameBufferObject::New(width, height, 1, true, false, false, false, 16));
        const bool sideBySide = ManagerWindowing::isStereoSplitHorizontal();
        // Side by side, each quad is 0.5 x 1 of the unit square that drawEyeQuads maps to the
        // screen; stacked, each is 1 x 0.5.
        const float quadWidth = sideBySide ? 0.5f : 1.0f;
        const float quadHeight = sideBySide ? 1.0f : 0.5f;
        leftEyeQuad.reset(IndexedGeometryQuad::New(XY, quadWidth, quadHeight, {1, 1, 1}, true, false, false));
        rightEyeQuad.reset(IndexedGeometryQuad::New(XY, quadWidth, quadHeight, {1, 1, 1}, true, false, false));
        // The program is needed only where the fixed-function quad path is unavailable; without
        // it, drawEyeQuadsGL32 draws nothing.
        if (ManagerOpenGLState::isGL32OrGreater())
            eyeQuadProgram = loadEyeQuadProgram();
        std::cout << "Initialized Stereoscopic Frame Buffers...\n";
    }
    if (useShadows)
        initShadowMap();
}

void KelmGLRenderer::render(Camera* cam, WorldContainer* wList)
{
    printOpenGLErrors(808080, nullptr, glErrorLocation());
    // Without a camera or a world the frame is only cleared, but it is still swapped.
    if (cam == nullptr || wList == nullptr)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    else if (!ManagerWindowing::isStereoEnabled())
        renderMono(cam, wList);
    else if (isSplitStereo())
        renderStereoSplit(cam, wList);
    else
        renderStereoQuadBuffer(cam, wList);
    // Objects leave their programs current between draws; the frame ends with none.
    ManagerShader::releaseProgram();
    SDL_GL_SwapWindow(ManagerWindowing::getWindow());
}

void KelmGLRenderer::renderMono(Camera* cam, WorldContainer* wList)
{
    setupCamera(cam, true);
    printOpenGLErrors(70, nullptr, glErrorLocation());
    renderScene(cam, wList, true);
}

void KelmGLRenderer::beginScenePass(Camera* cam, WorldContainer* wList, bool clear)
{
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    // On a compatibility profile later fixed-function matrix calls must hit the modelview stack.
    if (ManagerOpenGLState::isCompatibilityProfile())
        glMatrixMode(GL_MODELVIEW);
    // Lights are prepared for this camera before the world's render order is updated from it.
    ManagerLight::prepareLights(*cam);
    wList->updateRenderOrder(*cam);
}

void KelmGLRenderer::renderScene(Camera* cam, WorldContainer* wList, bool clear)
{
    beginScenePass(cam, wList, clear);
    if (globalAxesDrawn)
        renderGlobalAxes(*cam);
    // The shadow map is rendered before the objects, which draw after it in the same pass.
    if (useShadows)
        renderShadowMap(cam, wList);
    wList->renderWOs(*cam);
    cam->render(*cam);
    // The GUI goes last so it lands over the world and the camera's own drawing.
    wList->renderGUI(*cam);
    glFlush();
    // Captures are taken after the flush, once the pass is finished.
    takePendingCaptures();
}

// Builds mirror-image near-plane frustums from the width at the stereo plane. Example: plane 10,
// separation 1, near 1, horizontal and vertical FOV 90 give halfWidth 10, a 1.05 and b 0.95. The
// first eye spans -1.05 to 0.95, the second -0.95 to 1.05, and the top is 1.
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

// Must be called with rightEye true and then false. With separation s the first call moves the
// camera s to the right and the second 2s to the left, ending s left of the start;
// restoreCameraAfterEyes then moves it s right. For s 0.5 that is +0.5, then -0.5, then 0.
void KelmGLRenderer::setEyeFrustum(float left, float right, float bottom, float top, float nearPlane, float farPlane,
                                   bool rightEye, float separation, Camera* cam)
{
    cam->update();
    const Vector toLeft = cameraLeft(*cam);
    cam->moveRelative(rightEye ? toLeft * -separation : toLeft * (2.0f * separation));
    cam->updateFrustum();
    cam->updateViewMatrix();
    // The shader path reads the eye from the camera block and from the camera's own matrices, which
    // drawables multiply into their MVP; both eyes would otherwise draw alike there.
    if (cameraTransforms != nullptr)
    {
        cam->setCameraProjectionMatrix(frustumMatrix(left, right, bottom, top, nearPlane, farPlane));
        cameraTransforms->setView(cam->getCameraViewMatrix());
        cameraTransforms->setProjection(cam->getCameraProjectionMatrix());
        cameraTransforms->setShadowMode(CameraTransformsBlock::ordinary);
        cameraTransforms->upload();
        return;
    }
    // Fixed-function path: the frustum goes on the projection stack and the eye's view on the
    // modelview. Lights are applied after, so they are placed with that view.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(left, right, bottom, top, nearPlane, farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glMultMatrixf(cam->getCameraViewMatrix().data());
    ManagerLight::applyFixedFunctionLights();
}

void KelmGLRenderer::restoreCameraAfterEyes(Camera* cam) const
{
    cam->moveRelative(cameraLeft(*cam) * -stereoSeparation);
    cam->updateFrustum();
    // The projection is rebuilt because the shader path replaced it with an eye frustum.
    cam->updateProjectionMatrix();
    cam->updateViewMatrix();
}

void KelmGLRenderer::renderStereoQuadBuffer(Camera* cam, WorldContainer* wList)
{
    const StereoFrustums eyes = stereoFrustumsFor(*cam);
    const float n = cam->getCameraNearClippingPlaneDistance();
    const float f = cam->getCameraFarClippingPlaneDistance();
    // The first frustum goes with the right eye, the second with the left; each renderScene clears
    // its own buffer.
    setEyeFrustum(eyes.firstLeft, eyes.firstRight, eyes.bottom, eyes.top, n, f, true, stereoSeparation, cam);
    glDrawBuffer(GL_BACK_RIGHT);
    renderScene(cam, wList, true);
    setEyeFrustum(eyes.secondLeft, eyes.secondRight, eyes.bottom, eyes.top, n, f, false, stereoSeparation, cam);
    glDrawBuffer(GL_BACK_LEFT);
    renderScene(cam, wList, true);
    restoreCameraAfterEyes(cam);
}

void KelmGLRenderer::renderStereoSplit(Camera* cam, WorldContainer* wList)
{
    // Falls back to mono if either eye target is missing, for example when New returned null.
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
    // unbind(true) also builds the eye texture's mipmaps before it is drawn on the quad.
    rightEyeFramebuffer->unbind(true);
    setEyeFrustum(eyes.secondLeft, eyes.secondRight, eyes.bottom, eyes.top, n, f, false, stereoSeparation, cam);
    leftEyeFramebuffer->bind();
    renderScene(cam, wList, true);
    leftEyeFramebuffer->unbind(true);
    restoreCameraAfterEyes(cam);
    // Both eyes are drawn into their targets and the camera restored before the quads reach the
    // window.
    if (ManagerWindowing::isStereoSplitHorizontal())
        drawStereoSplitHorizontal(cam);
    else
        drawStereoSplitVertical(cam);
}

// The left eye fills the left half, the right eye the right half.
void KelmGLRenderer::drawStereoSplitHorizontal(Camera*) { drawEyeQuads({0.25f, 0.5f, 0}, {0.75f, 0.5f, 0}); }

// The left eye fills the lower half, the right eye the upper half.
void KelmGLRenderer::drawStereoSplitVertical(Camera*) { drawEyeQuads({0.5f, 0.25f, 0}, {0.5f, 0.75f, 0}); }

void KelmGLRenderer::drawEyeQuads(const Vector& leftCentre, const Vector& rightCentre)
{
    // Clears the window before drawing both quads over it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Maps x and y from 0 to 1 onto the viewport, so quad centres are fractions of the screen.
    const Mat4 projection = orthographicMatrix(0, 1, 0, 1, -1, 1);
    if (ManagerOpenGLState::isGL32OrGreater())
    {
        drawEyeQuadsGL32(projection, leftCentre, rightCentre);
        return;
    }
    // The pushes are popped at the end, leaving both matrix stacks as they were.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const auto drawEye = [](KelmFrameBufferObject& eye, IndexedGeometryQuad& quad, const Vector& step) {
        ModelMeshSkin skin(eye.getTex());
        skin.setColor(1, 1, 1, 1);
        skin.setMeshShadingType(MESH_SHADING_TYPE::mstSMOOTH);
        skin.bind();
        glTranslatef(step.x, step.y, step.z);
        glDisable(GL_LIGHTING);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        quad.render();
        skin.unbind();
    };
    drawEye(*leftEyeFramebuffer, *leftEyeQuad, leftCentre);
    // glTranslatef adds to the first eye's translation, so the second eye moves by the difference.
    // Side by side: 0.25, then +0.5 gives 0.75.
    drawEye(*rightEyeFramebuffer, *rightEyeQuad, rightCentre - leftCentre);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Fixed-function calls are errors on a core profile; one small textured program does the same there.
void KelmGLRenderer::drawEyeQuadsGL32(const Mat4& projection, const Vector& leftCentre, const Vector& rightCentre)
{
    // With no program the frame is left cleared and blank.
    if (eyeQuadProgram == nullptr)
        return;
    const GLuint program = eyeQuadProgram->getProgramHandle();
    ManagerShader::useProgram(program);
    glUniform1i(glGetUniformLocation(program, "TexUnit0"), 0);
    const GLint mvpLocation = glGetUniformLocation(program, "MVPMat");
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    // Each MVP is built from scratch, so the right eye takes its absolute centre, unlike the
    // fixed-function path.
    const auto drawEye = [&](KelmFrameBufferObject& eye, IndexedGeometryQuad& quad, const Vector& centre) {
        const Mat4 mvp = projection * translationMatrix(centre);
        glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp.data());
        Tex tex = eye.getTex();
        tex.bind();
        quad.render();
        tex.unbind();
    };
    drawEye(*leftEyeFramebuffer, *leftEyeQuad, leftCentre);
    drawEye(*rightEyeFramebuffer, *rightEyeQuad, rightCentre);
    // Leaves no texture or program bound once both eyes are drawn.
    glBindTexture(GL_TEXTURE_2D, 0);
    ManagerShader::useProgram(0);
}

void KelmGLRenderer::pickAt(Camera* cam, WorldContainer* wList, SelectionQueryResult& result, int x, int y)
{
    printOpenGLErrors(808080, nullptr, glErrorLocation());
    // The selection pass is rendered first, so the pixel reads below see it.
    renderSelectionMono(cam, wList);
    WO* const wo = pickWOAtPixel(x, y, cam, wList);
    Vector point;
    const bool pointFound = unprojectPixel(x, y, cam, point);
    // Without an object under the pixel, result is left as it was.
    if (wo == nullptr)
        return;
    const MeshPickResult mesh = pickMeshOfWO(x, y, cam, wo);
    SelectionQueryResult picked;
    picked.selectedWO = wo;
    picked.selectedMesh = mesh.mesh;
    // The mesh index and world point are set only when found; otherwise they keep
    // SelectionQueryResult's defaults.
    if (mesh.found)
        picked.meshIndex = mesh.meshIndex;
    picked.pixelX = static_cast<std::uint32_t>(x);
    picked.pixelY = static_cast<std::uint32_t>(y);
    if (pointFound)
        picked.worldPoint = point;
    // result is replaced whole, so no earlier pick's fields carry over.
    result = picked;
}

void KelmGLRenderer::renderSelectionMono(Camera* cam, WorldContainer* wList)
{
    setupCamera(cam, true);
    printOpenGLErrors(70, nullptr, glErrorLocation());
    renderSelectionScene(cam, wList, true);
}

void KelmGLRenderer::renderSelectionScene(Camera* cam, WorldContainer* wList, bool clear)
{
    const MultisampleOff singleSample;
    beginScenePass(cam, wList, clear);
    wList->renderWOsForSelection(*cam);
    cam->renderSelection(*cam);
    glFlush();
    takePendingCaptures();
}

} // namespace Kelm
