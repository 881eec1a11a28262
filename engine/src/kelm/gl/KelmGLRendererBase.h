#pragma once

#include "gl/CameraTransformsBlock.h"
#include "math/Mat4T.h"

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_MouseButtonEvent;

namespace Kelm
{

class Camera;
class ModelMesh;
class WO;
class WOLight;
class WorldContainer;
struct SelectionQueryResult;

// Which mesh of a picked object lies under the pixel.
struct MeshPickResult
{
    std::size_t meshIndex = 0;
    bool found = false;
    ModelMesh* mesh = nullptr;
};

// The frame passes every renderer provides: camera set-up, the shadow-map pass, selection, and the one-shot
// capture and screenshot requests that the next frame carries out.
class KelmGLRendererBase
{
public:
    virtual ~KelmGLRendererBase();

    KelmGLRendererBase(const KelmGLRendererBase&) = delete;
    KelmGLRendererBase& operator=(const KelmGLRendererBase&) = delete;

    // Draws one frame with the camera and presents it.
    virtual void render(Camera* cam, WorldContainer* wList) = 0;
    virtual void initShadowMap();
    virtual void renderShadowMap(Camera* cam, WorldContainer* wList);
    virtual void shutdownShadowMap();
    virtual void renderStereoQuadBuffer(Camera* cam, WorldContainer* wList) = 0;
    virtual void renderMono(Camera* cam, WorldContainer* wList) = 0;
    virtual void renderScene(Camera* cam, WorldContainer* wList, bool clear) = 0;
    // Makes the camera's matrices current: the block on the shader path, the matrix stacks below it.
    virtual void setupCamera(Camera* cam, bool update);
    // Fills the result with what lies under pixel (x, y); the object stays null when nothing does.
    virtual void pickAt(Camera* cam, WorldContainer* wList, SelectionQueryResult& result, int x, int y) = 0;
    // Camera set-up and the world in the flat colours of the objects' ids.
    virtual void renderSelectionMono(Camera* cam, WorldContainer* wList) = 0;
    virtual void renderSelectionScene(Camera* cam, WorldContainer* wList, bool clear) = 0;
    virtual WO* readPickAtPoint(const SDL_MouseButtonEvent& e, Camera* cam, WorldContainer* wList);
    // The object, or child of one, whose id colour the pixel holds; y counts from the window's top.
    virtual WO* pickWOAtPixel(int x, int y, Camera* cam, WorldContainer* wList);
    // Draws the object's meshes again in the colours of their indices and reads the pixel back.
    virtual MeshPickResult pickMeshOfWO(int x, int y, Camera* cam, WO* wo);
    // The world point under the pixel at the depth the last pass left there; false, with out
    // unchanged, when the camera's projection-view cannot be inverted.
    virtual bool unprojectPixel(int x, int y, Camera* cam, Vector& out);
    // Depth first: the object itself, then its children in order.
    virtual WO* findWOByColor(WO* wo, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual bool isCaptureRequested() const;
    virtual void setCaptureRequested(bool requested);
    virtual bool isScreenshotRequested() const;
    // An empty path lets the capture manager take the next free numbered file.
    virtual void requestScreenshot(bool requested, const std::string& path);
    virtual void setScreenshotRequested(bool requested);
    virtual void onWindowResized(int width, int height);
    virtual void init();

    CameraTransformsBlock* getCameraTransforms() const { return cameraTransforms.get(); }
    const std::string& getScreenshotPath() const { return screenshotPath; }
    bool isUsingShadows() const { return useShadows; }
    bool isShadowMapInitialized() const { return shadowMapInitialized; }
    int getShadowMapSize() const { return shadowMapSize; }
    GLuint getShadowDepthTexture() const { return shadowDepthTexture; }
    GLuint getShadowFramebuffer() const { return shadowFramebuffer; }
    const Camera* getShadowCamera() const { return shadowCamera.get(); }

    // 0.5 (x, y, z) + 0.5: clip coordinates of the light to texture coordinates and depth.
    static Mat4 shadowBiasMatrix();

protected:
    KelmGLRendererBase();

    // While it lives, rasterisation is single-sample, so that a picking colour is never blended
    // with the clear colour at an edge; multisampling returns as it was.
    class MultisampleOff
    {
    public:
        MultisampleOff();
        ~MultisampleOff();
        MultisampleOff(const MultisampleOff&) = delete;
        MultisampleOff& operator=(const MultisampleOff&) = delete;

    private:
        bool wasOn;
    };

    // The picking colour of a mesh index: bits 16-23, 8-15 and 0-7.
    static std::array<std::uint8_t, 3> meshSelectionColor(std::size_t meshIndex);
    // The pixel (x, y), y from the window's top, of the back buffer. The row read is the viewport's
    // height less y, as picking has always read it.
    static std::array<std::uint8_t, 3> readSelectionPixel(int x, int y);

    // Carries out the pending capture and screenshot of the frame just drawn.
    void takePendingCaptures();
    static void setViewportOf(const Camera& cam);
    void placeShadowCameraAtLight(const Camera& cam, const WOLight& light);

    std::unique_ptr<CameraTransformsBlock> cameraTransforms;
    std::string screenshotPath;
    bool captureRequested = false;
    bool screenshotRequested = false;
    GLuint shadowDepthTexture = 0;
    GLuint shadowFramebuffer = 0;
    int shadowMapSize = 8192;
    std::unique_ptr<Camera> shadowCamera;
    bool shadowMapInitialized = false;
    // No operation of the engine turns this on; derived renderers and tests may.
    bool useShadows = false;
};

} // namespace Kelm
