/*
 * Builds and drives off-screen render targets. Construction first lowers the sample count to the
 * hardware limit. It then makes the frame buffer, attaches depth and/or stencil, and makes the
 * colour textures. Last, it tries to build a multisample twin, and turns MSAA off at any step that
 * cannot support it. Every bind pushes onto one function-local stack shared by all objects. unbind
 * blits the twin into the colour textures, pops the stack, and rebinds the entry below it (or the
 * window) with that entry's viewport. The render helpers draw a world list or a single object into
 * whatever target is current.
 */
#include "gl/KelmFrameBufferObject.h"

#include "camera/Camera.h"
#include "core/GLView.h"
#include "core/ManagerGLView.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmGLRenderer.h"
#include "gl/ManagerLight.h"
#include "gl/KelmFBOState.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/Tex.h"
#include "gl/TexDataShared.h"
#include "scene/WO.h"
#include "scene/WorldList.h"

#include <SDL.h>
#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>

// The core names of the frame-buffer entry points are used throughout: a core-profile context has no
// EXT_framebuffer_object, and the ARB functions behave alike on every context that has either.

namespace Kelm
{

namespace
{

// A function-local static, so the stack exists on first use and is shared by every frame-buffer
// object in the process.
std::deque<KelmFBOState>& bindStack()
{
    static std::deque<KelmFBOState> stack;
    return stack;
}

// The default argument takes the caller's source location at the call site, so the report names
// the line here that drained the errors rather than this helper.
void drainFboErrors(int tag, const std::source_location& caller = std::source_location::current())
{
    printOpenGLErrors(tag, nullptr, caller);
}

// Flushes both the C++ and the C output streams so that everything printed so far is visible
// before blocking on stdin.
void waitForOneCharacter()
{
    std::cout.flush();
    std::fflush(stdout);
    (void)std::getchar();
}

// Reports an incomplete frame buffer and waits, so that the message is seen before drawing goes wrong.
void validateBoundFramebuffer()
{
    // Checks whatever is bound to GL_FRAMEBUFFER, so callers must bind the frame buffer they mean
    // first. "Complete" and "unsupported" return at once. Every other status prints a message and
    // then blocks until a character is read.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    switch (status)
    {
    case GL_FRAMEBUFFER_COMPLETE: return;
    case GL_FRAMEBUFFER_UNSUPPORTED: std::cout << "Framebuffer unsupported!\n"; return;
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT:
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: std::cout << "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT\n"; break;
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT:
        std::cout << "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT\n";
        break;
    default: std::cout << "Framebuffer validation error - unknown status: " << status << "\n"; break;
    }
    waitForOneCharacter();
}

void printSampleReduction(const char* bufferKind, int samples)
{
    std::cout << "AntiAlias hardware for " << bufferKind << " render buffer only supports " << samples << "\n"
              << "   reducing MSAA sample to " << samples << "x...\n";
}

} // namespace

// The constructor is protected, so objects come through here. onCreate runs only after
// construction has finished, so a derived class's override is the one called, which a virtual call
// from inside the constructor would not reach.
KelmFrameBufferObject* KelmFrameBufferObject::New(int width, int height, unsigned numColorTextures, bool useDepth,
                                                  bool useStencil, bool useMSAA, bool depthAsTexture, int samples)
{
    if (!ManagerOpenGLState::isFBOSupported())
    {
        std::cout << "Does not support frame buffer objects.\n";
        return nullptr;
    }
    drainFboErrors(48484847);
    auto* fbo =
        new KelmFrameBufferObject(width, height, numColorTextures, useDepth, useStencil, useMSAA, depthAsTexture, samples);
    drainFboErrors(48484848);
    fbo->onCreate();
    return fbo;
}

// The order matters. Samples are lowered first, so every storage call uses a count the hardware
// accepts. createColorTextures ends by binding 0 and the twin setup binds its own frame buffer, so
// framebuffer is bound again before validation. The default frame buffer is left bound at the end.
KelmFrameBufferObject::KelmFrameBufferObject(int w, int h, unsigned colorCount, bool depth, bool stencil, bool msaa,
                                             bool depthTexture, int sampleCount)
    : width(w), height(h), numColorTextures(colorCount), colorTextureFormats(colorCount, GL_RGBA), useDepth(depth),
      depthAsTexture(depthTexture), useStencil(stencil), useMSAA(msaa), samples(sampleCount)
{
    lowerSamplesToHardwareLimit();
    std::cout << "Generating Framebuffer handle...\n";
    glGenFramebuffers(1, &framebuffer);
    std::cout << "Binding Framebuffer handle...\n";
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    std::cout << "Attaching Depth and/or Stencil buffer to bound Framebuffer...\n";
    attachDepthBuffer();
    if (numColorTextures != 0)
        createColorTextures(numColorTextures);
    checkAntialiasSupport();
    std::cout << "Validating Framebuffer object...\n";
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    validateBoundFramebuffer();
    std::cout << "Finished Validating Framebuffer object...\n";
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

KelmFrameBufferObject::~KelmFrameBufferObject()
{
    // After the context is gone its names mean nothing, and no GL call may follow.
    if (!ManagerWindowing::windowExists())
        return;
    if (!colorTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(colorTextures.size()), colorTextures.data());
    if (depthBufferHandle != 0)
    {
        // The depth handle is a texture only for depth without stencil. With stencil,
        // attachDepthBuffer makes a packed render buffer even when depthAsTexture is set.
        if (depthAsTexture && !useStencil)
            glDeleteTextures(1, &depthBufferHandle);
        else
            glDeleteRenderbuffers(1, &depthBufferHandle);
    }
    // This name is non-zero only in the stencil-without-depth case.
    if (stencilRenderbuffer != 0)
        glDeleteRenderbuffers(1, &stencilRenderbuffer);
    glDeleteFramebuffers(1, &framebuffer);
    releaseMultisampleBuffers();
}

// Example: 8 samples requested with a maximum of 4 gives 4. A maximum of 0 with MSAA requested
// turns MSAA off. The count is clamped even when MSAA was not asked for.
void KelmFrameBufferObject::lowerSamplesToHardwareLimit()
{
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (maxSamples < samples)
        samples = maxSamples;
    std::cout << "Hardware support on this machine allows up to " << maxSamples << "x Anti-Aliasing...\n";
    if (samples == 0 && useMSAA)
    {
        useMSAA = false;
        std::cout << "Anti-Aliasing has been disabled for this KelmFBO: No hardware support on this machine...\n";
    }
}

// There are three layouts. Stencil without depth gets a lone 4-bit stencil render buffer. Depth
// with stencil gets one packed render buffer attached at both points. Depth alone gets a texture
// or a render buffer. The function expects framebuffer to be bound.
void KelmFrameBufferObject::attachDepthBuffer()
{
    if (!useDepth && useStencil)
    {
        glGenRenderbuffers(1, &stencilRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, stencilRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX4, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencilRenderbuffer);
        return;
    }
    if (!useDepth)
        return;
    if (useStencil)
    {
        glGenRenderbuffers(1, &depthBufferHandle);
        givePackedDepthStencilStorage();
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBufferHandle);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBufferHandle);
        return;
    }
    // On a repeat call an existing render buffer is reused and only given new storage, while an
    // existing depth texture is deleted and replaced by a new name.
    if (depthBufferHandle == 0)
    {
        if (depthAsTexture)
            glGenTextures(1, &depthBufferHandle);
        else
            glGenRenderbuffers(1, &depthBufferHandle);
    }
    else if (depthAsTexture)
    {
        std::cout << "WARNING: KelmFrameBufferObject::attachDepthBuffer: Creating a new texture for depth buffer.\n"
                  << "   Going to delete the current glTexture at this->depthBufferHandle... If other references to "
                     "this\n"
                  << "   old texture exist, they must be updated. The FrameBufferObject owns the texture associated "
                     "with\n"
                  << "   this->depthBufferHandle...\n";
        glDeleteTextures(1, &depthBufferHandle);
        glGenTextures(1, &depthBufferHandle);
    }
    // Storage is given before attaching, so the validation below sees a sized attachment.
    adjustDepthSize();
    if (depthAsTexture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthBufferHandle, 0);
    else
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBufferHandle);
    validateBoundFramebuffer();
    std::cout << "Attached texture depth buffer...\n";
}

void KelmFrameBufferObject::givePackedDepthStencilStorage()
{
    // glRenderbufferStorage acts on the bound render buffer, so binding must come first. The
    // drains on either side pin any error to the storage call.
    glBindRenderbuffer(GL_RENDERBUFFER, depthBufferHandle);
    drainFboErrors(48484846);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    drainFboErrors(48484845);
}

void KelmFrameBufferObject::adjustDepthSize()
{
    // This branch covers both render-buffer cases: depth alone gets a 24-bit depth format, and
    // depth with stencil gets the packed format. Only a depth texture without stencil falls
    // through.
    if (!depthAsTexture || useStencil)
    {
        glBindRenderbuffer(GL_RENDERBUFFER, depthBufferHandle);
        glRenderbufferStorage(GL_RENDERBUFFER, useStencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, width, height);
        return;
    }
    if (depthBufferHandle == 0)
    {
        std::cout << "ERROR: Kelm::KelmFrameBufferObject::adjustDepthSize(): this->depthBufferHandle is 0. Not a "
                     "valid GL Texture...\n"
                  << "   Failed to adjust depth buffer texture size. FBO state is invalid...\n";
        waitForOneCharacter();
        return;
    }
    glBindTexture(GL_TEXTURE_2D, depthBufferHandle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison off, sampling this texture returns stored depth values rather than
    // comparison results. Nearest filtering keeps neighbouring depths from being blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE,
                 nullptr);
    drainFboErrors(12321);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Existing textures are deleted first, so a repeat call replaces the whole set. Example: count 2
// gives draw buffers COLOR_ATTACHMENT0 and COLOR_ATTACHMENT1, one per texture.
void KelmFrameBufferObject::createColorTextures(unsigned count)
{
    if (!colorTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(colorTextures.size()), colorTextures.data());
    colorTextures.assign(count, 0);
    glGenTextures(static_cast<GLsizei>(count), colorTextures.data());
    std::vector<GLenum> drawBuffers;
    for (unsigned i = 0; i < count; ++i)
        drawBuffers.push_back(GL_COLOR_ATTACHMENT0 + i);
    glDrawBuffers(static_cast<GLsizei>(count), drawBuffers.data());
    for (unsigned i = 0; i < count; ++i)
    {
        glBindTexture(GL_TEXTURE_2D, colorTextures[i]);
        // Formats come from colorTextureFormats, one entry per texture and all GL_RGBA from the
        // constructor. The null data pointer allocates storage only.
        glTexImage2D(GL_TEXTURE_2D, 0, colorTextureFormats[i], width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
        // Texture-environment state exists only in the fixed-function pipeline, which a core
        // profile lacks.
        if (ManagerOpenGLState::isCompatibilityProfile())
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, colorTextures[i], 0);
    }
    // Draw buffers are state of the bound frame buffer. By this point framebuffer has been bound
    // inside the loop, so this call sets its list whatever was bound at the first call.
    glDrawBuffers(static_cast<GLsizei>(count), drawBuffers.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void KelmFrameBufferObject::checkAntialiasSupport()
{
    std::cout << "Checking Antialias Support...\n";
    // MSAA is turned off without depth, when the multisample storage entry point was not loaded,
    // or when building the twin fails.
    if (!useMSAA)
        return;
    if (!useDepth)
    {
        std::cout << "Requires a Depth buffer for antialias multisampling... Not using Antialiasing...\n";
        useMSAA = false;
    }
    else if (__glewRenderbufferStorageMultisample == nullptr)
    {
        std::cout << "WARNING: Your graphics hardware does not support 'glRenderbufferStorageMultisampleEXT()'.\n"
                  << "   Multi Sample Antialiasing is NOT supported on your hardware. Disabling FBO based\n"
                  << "   Antialiasing and continuing normally...\n";
        useMSAA = false;
    }
    else if (!createMultisampleBuffers())
        useMSAA = false;
}

// Names are generated only while zero, so a repeat run reuses them and only re-specifies their
// storage. The twin's depth is packed depth-stencil when stencil is used, and 32-bit float depth
// otherwise.
bool KelmFrameBufferObject::createMultisampleBuffers()
{
    if (msaaColorRenderbuffer == 0)
        glGenRenderbuffers(1, &msaaColorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColorRenderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, msaaColorFormat, width, height);

    if (msaaDepthRenderbuffer == 0)
        glGenRenderbuffers(1, &msaaDepthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepthRenderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples,
                                     useStencil ? msaaDepthStencilFormat : GLenum{GL_DEPTH_COMPONENT32F}, width, height);
    drainFboErrors(0);

    if (msaaFramebuffer == 0)
        glGenFramebuffers(1, &msaaFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepthRenderbuffer);
    if (useStencil)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepthRenderbuffer);

    GLint used = 0;
    // Queries the render buffer bound last, which is msaaDepthRenderbuffer bound above. The driver
    // may grant fewer samples than requested.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &used);
    std::cout << "Attaching AntiAliasing Buffers... Samples being used is " << used << "...\n";
    if (!keepSamplesWithin(used, "color"))
        return false;
    // The twin is still bound from above, so this validates the multisample frame buffer.
    std::cout << "Validating FBO now at " << glErrorLocation() << "...\n";
    validateBoundFramebuffer();
    GLint depthBits = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_DEPTH_SIZE, &depthBits);
    std::cout << "Attaching AntiAliasing Buffers... Depth size (in bits) " << depthBits << "...\n";
    return keepSamplesWithin(depthBits, "depth");
}

// Lowers the sample count to what the render buffer reports, and gives the twin up below two.
bool KelmFrameBufferObject::keepSamplesWithin(int reported, const char* bufferKind)
{
    // Example: 8 samples with 4 reported gives 4 and returns true. With 1 reported, samples
    // becomes 1, the twin is released and false is returned.
    if (reported < samples)
    {
        samples = reported;
        printSampleReduction(bufferKind, samples);
    }
    if (samples > 1)
        return true;
    std::cout << "MSAA maximal sampling rate is " << samples << " at least 2x is required for MSAA\n"
              << "   to function... Disabling MultiSampling Antialiasing on this FBO...\n";
    // The twin's frame buffer was bound and is now deleted, so the single-sample frame buffer is
    // bound again and checked.
    releaseMultisampleBuffers();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    validateBoundFramebuffer();
    return false;
}

void KelmFrameBufferObject::releaseMultisampleBuffers()
{
    // Each name is zeroed after deletion, so the destructor's later call deletes nothing twice.
    // bind and unbind then fall back to framebuffer because msaaFramebuffer is 0.
    for (GLuint* renderbuffer : {&msaaColorRenderbuffer, &msaaDepthRenderbuffer})
        if (*renderbuffer != 0)
        {
            glDeleteRenderbuffers(1, renderbuffer);
            *renderbuffer = 0;
        }
    if (msaaFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &msaaFramebuffer);
        msaaFramebuffer = 0;
    }
}

void KelmFrameBufferObject::bind()
{
    // The entry records the twin when there is one, so unbinding a nested target rebinds the twin
    // of the target below it.
    const GLuint target = msaaFramebuffer != 0 ? msaaFramebuffer : framebuffer;
    bindStack().emplace_back(width, height, target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    // A target without colour textures keeps the caller's viewport.
    if (numColorTextures != 0)
        glViewport(0, 0, width, height);
}

void KelmFrameBufferObject::unbind(bool generateMipmaps)
{
    auto& stack = bindStack();
    // An underflow only warns, making no GL calls and leaving the bindings as they are.
    if (stack.empty())
    {
        std::cout << "WARNING: Kelm::KelmFrameBufferObject::unbind() Stack underflow... Are all your bind() / "
                     "unbind() calls matched?\n";
        return;
    }
    // Only colour is resolved, into framebuffer's attachments. Read and draw frame buffers must be
    // bound separately for the blit.
    if (msaaFramebuffer != 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The pop does not check which object made the entry, so binds and unbinds must nest. Example:
    // A.bind, B.bind, B.unbind rebinds A's target with A's viewport.
    stack.pop_back();
    if (stack.empty())
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, ManagerWindowing::getWindowWidth(), ManagerWindowing::getWindowHeight());
    }
    else
    {
        glViewport(0, 0, stack.back().width, stack.back().height);
        glBindFramebuffer(GL_FRAMEBUFFER, stack.back().framebuffer);
    }
    // Mipmaps are built after the resolve, so they come from the resolved image.
    if (generateMipmaps)
    {
        for (GLuint texture : colorTextures)
        {
            glBindTexture(GL_TEXTURE_2D, texture);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

Tex KelmFrameBufferObject::getTex() const
{
    // Without a colour texture the process aborts instead of returning an empty handle.
    if (colorTextures.empty() || colorTextures[0] == 0)
    {
        fmt::print("ERROR: {:s}, FBO does not have valid GL TextureID...OpenGL Error...\n", glErrorLocation());
        std::fflush(stdout);
        std::abort();
    }
    // The texture stays this object's: the data lets go of the name before it is deleted.
    auto* data = new TexDataShared("", width, height, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    data->setGLTex(colorTextures[0]);
    data->isLoaded = true;
    return Tex(std::shared_ptr<TexDataShared>(data, [](TexDataShared* borrowed) {
        borrowed->setGLTex(0);
        delete borrowed;
    }));
}

void KelmFrameBufferObject::clearToClearColor(bool clear) const
{
    // The clear colour is set even when clear is false, so a later clear elsewhere uses it.
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    if (clear)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void KelmFrameBufferObject::presentAndWait() const
{
    glFlush();
    SDL_GL_SwapWindow(ManagerWindowing::getWindow());
    std::cout << "Kelm::KelmFrameBufferObject::renderToCurrentTarget() Rendered To Screen, Press ENTER to "
                 "continue...\n";
    waitForOneCharacter();
}

// Draws into whatever is current, so bind first. The projection type is saved before it may be
// forced to orthographic. It is restored only after drawing and any swap, so the shown frame uses
// the forced type.
void KelmFrameBufferObject::renderToCurrentTarget(WorldList* list, Camera* cam, bool swapAndWait, bool clear,
                                                  bool keepProjectionType, bool updateCamera)
{
    clearToClearColor(clear);
    const Camera::PROJ_MATRIX_PROJ_TYPE projection = cam->getCameraProjectionType();
    if (!keepProjectionType)
        cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
    KelmGLRenderer* renderer = ManagerGLView::getGLView()->getRenderer();
    renderer->setupCamera(cam, updateCamera);
    renderer->renderScene(cam, list, clear);
    drainFboErrors(5006);
    if (swapAndWait)
        presentAndWait();
    cam->setCameraProjectionType(projection);
}

void KelmFrameBufferObject::renderToCurrentTarget(WO* wo, Camera* cam, bool swapAndWait, bool clear)
{
    // This overload updates the camera's frustum and matrices itself, then picks the projection
    // from the object's interface flag.
    cam->update();
    cam->updateFrustum();
    cam->updateViewMatrix();
    if ((wo->getIFaceFlags() & IFace::wantsOrthographicProjection) != 0)
    {
        std::cout << "Using Ortho Projection...;\n";
        cam->updateProjectionMatrixUsingOrthographicProjection();
    }
    else
    {
        std::cout << "Using Perspective Projection...\n";
        cam->updateProjectionMatrixUsingPerspectiveProjection();
    }
    // A core profile has no matrix stacks: its programs take the camera's matrices at the draw.
    const bool stacks = ManagerOpenGLState::isCompatibilityProfile();
    // In a compatibility profile the camera's matrices are pushed onto the fixed-function stacks.
    // They are popped after drawing, so the caller's matrices survive.
    if (stacks)
    {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadMatrixf(cam->getCameraProjectionMatrix().data());
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadMatrixf(cam->getCameraViewMatrix().data());
    }
    clearToClearColor(clear);
    ManagerLight::applyFixedFunctionLights();
    ManagerLight::prepareLights(*cam);
    if (stacks)
        glMatrixMode(GL_MODELVIEW);
    wo->render(*cam);
    drainFboErrors(5006);
    if (swapAndWait)
        presentAndWait();
    if (stacks)
    {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
}

std::vector<GLint> KelmFrameBufferObject::getColorTextureFormats() const { return colorTextureFormats; }

// An empty hook for subclasses. New calls it once, after construction.
void KelmFrameBufferObject::onCreate() {}

// Leaves width and height untouched when the stack is empty.
bool KelmFrameBufferObject::getCurrentlyBoundFBOSize(int* w, int* h)
{
    const auto& stack = bindStack();
    if (stack.empty())
        return false;
    *w = stack.back().width;
    *h = stack.back().height;
    return true;
}

std::size_t KelmFrameBufferObject::getBindStackDepth() { return bindStack().size(); }

} // namespace Kelm
