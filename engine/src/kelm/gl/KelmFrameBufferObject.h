#pragma once

#include "gl/kelmColor4f.h"

#include <GL/glew.h>

#include <vector>

namespace Kelm
{

class Camera;
class Tex;
class WO;
class WorldList;

// An off-screen render target: RGBA colour textures, an optional depth attachment (render buffer or
// texture), an optional stencil attachment and an optional multisample twin that is resolved into the
// colour textures on unbind. bind and unbind go through one process-wide stack, so an unbind brings
// back the target (and viewport) that was current before, or the window.
class KelmFrameBufferObject
{
public:
    // Null, with a message, when the driver has no frame buffer objects. samples is lowered to what
    // the hardware offers; a multisample twin needs depth and at least two samples.
    static KelmFrameBufferObject* New(int width, int height, unsigned numColorTextures, bool useDepth, bool useStencil,
                                      bool useMSAA, bool depthAsTexture, int samples);
    virtual ~KelmFrameBufferObject();

    KelmFrameBufferObject(const KelmFrameBufferObject&) = delete;
    KelmFrameBufferObject& operator=(const KelmFrameBufferObject&) = delete;

    // Draws the list through the view's renderer, cleared to clearColor first when clear is set, in an
    // orthographic projection unless keepProjectionType is set; the camera's type is restored after.
    // With swapAndWait the frame is shown and a key awaited.
    virtual void renderToCurrentTarget(WorldList* list, Camera* cam, bool swapAndWait, bool clear,
                                       bool keepProjectionType, bool updateCamera);
    // Draws one object alone through the camera, in the projection the object asks for.
    virtual void renderToCurrentTarget(WO* wo, Camera* cam, bool swapAndWait, bool clear);
    virtual std::vector<GLint> getColorTextureFormats() const;
    virtual void onCreate();

    void bind();
    // Resolves the multisample twin, then makes the previous target current again.
    void unbind(bool generateMipmaps);
    // A handle on colour texture 0 that leaves the GL texture to this object.
    Tex getTex() const;
    // (Re)specifies the depth attachment's storage for the current size.
    void adjustDepthSize();

    // False with an empty bind stack; otherwise the size of the target on top.
    static bool getCurrentlyBoundFBOSize(int* width, int* height);
    // Entries on the bind stack.
    static std::size_t getBindStackDepth();

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    GLuint getFramebuffer() const { return framebuffer; }
    unsigned getNumColorTextures() const { return numColorTextures; }
    GLuint getColorTexture(unsigned index) const { return index < colorTextures.size() ? colorTextures[index] : 0; }
    GLuint getDepthBufferHandle() const { return depthBufferHandle; }
    bool isDepthAsTexture() const { return depthAsTexture; }
    bool isUsingMSAA() const { return useMSAA; }
    int getSamples() const { return samples; }
    GLuint getMSAAFramebuffer() const { return msaaFramebuffer; }
    GLuint getMSAAColorRenderbuffer() const { return msaaColorRenderbuffer; }
    GLuint getMSAADepthRenderbuffer() const { return msaaDepthRenderbuffer; }

    kelmColor4f clearColor{0.0f, 0.0f, 0.0f, 0.0f};

protected:
    KelmFrameBufferObject(int width, int height, unsigned numColorTextures, bool useDepth, bool useStencil,
                          bool useMSAA, bool depthAsTexture, int samples);

private:
    void attachDepthBuffer();
    void givePackedDepthStencilStorage();
    void createColorTextures(unsigned count);
    bool createMultisampleBuffers();
    bool keepSamplesWithin(int reported, const char* bufferKind);
    void clearToClearColor(bool clear) const;
    void presentAndWait() const;
    void releaseMultisampleBuffers();
    void lowerSamplesToHardwareLimit();
    void checkAntialiasSupport();

    int width = 0;
    int height = 0;
    GLuint framebuffer = 0;
    std::vector<GLuint> colorTextures;
    unsigned numColorTextures = 0;
    std::vector<GLint> colorTextureFormats;
    bool useDepth = false;
    GLuint depthBufferHandle = 0;
    bool depthAsTexture = false;
    bool useStencil = false;
    GLuint stencilRenderbuffer = 0;
    bool useMSAA = false;
    GLuint msaaFramebuffer = 0;
    GLuint msaaColorRenderbuffer = 0;
    // The twin's own depth (and stencil): a single-sample attachment cannot serve a multisample frame buffer.
    GLuint msaaDepthRenderbuffer = 0;
    int samples = 0;
    GLenum msaaColorFormat = GL_RGBA8;
    GLenum msaaDepthStencilFormat = GL_DEPTH24_STENCIL8;
};

} // namespace Kelm
