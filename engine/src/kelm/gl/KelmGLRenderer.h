#pragma once

#include "gl/KelmGLRendererBase.h"

#include <memory>

namespace Kelm
{

class GLSLShaderDataShared;
class IndexedGeometryQuad;
class KelmFrameBufferObject;

// The engine's renderer: one camera, one world container, one frame per call, mono or stereo. Split
// stereo draws each eye into a frame buffer of the window's size and shows the two side by side
// ("splithorizontal") or one above the other ("splitvertical"); without a split, stereo draws into the
// back-left and back-right buffers of a quad-buffered window.
class KelmGLRenderer : public KelmGLRendererBase
{
public:
    // Near-plane bounds of the two eyes of an off-axis stereo pair whose zero-parallax plane lies at
    // distance P: the eye drawn first (the right eye) and the second (the left eye).
    struct StereoFrustums
    {
        float firstLeft = 0, firstRight = 0;
        float secondLeft = 0, secondRight = 0;
        float bottom = 0, top = 0;
    };

    static KelmGLRenderer* New();
    ~KelmGLRenderer() override;

    void render(Camera* cam, WorldContainer* wList) override;
    void renderStereoQuadBuffer(Camera* cam, WorldContainer* wList) override;
    void renderMono(Camera* cam, WorldContainer* wList) override;
    void renderScene(Camera* cam, WorldContainer* wList, bool clear) override;
    // Leaves the result as it was when no object lies under the pixel.
    void pickAt(Camera* cam, WorldContainer* wList, SelectionQueryResult& result, int x, int y) override;
    void renderSelectionMono(Camera* cam, WorldContainer* wList) override;
    void renderSelectionScene(Camera* cam, WorldContainer* wList, bool clear) override;
    void init() override;

    // Moves the camera to the eye (S to its right for the right eye, then 2S to its left for the other)
    // and makes the eye's off-axis frustum and view current.
    virtual void setEyeFrustum(float left, float right, float bottom, float top, float nearPlane, float farPlane,
                               bool rightEye, float separation, Camera* cam);
    virtual void renderStereoSplit(Camera* cam, WorldContainer* wList);
    virtual void drawStereoSplitVertical(Camera* cam);
    virtual void drawStereoSplitHorizontal(Camera* cam);

    // W = P tan(h/2) is the half width at the plane; the eyes' near-plane edges are N (W +- S/2) / P.
    static StereoFrustums stereoFrustums(float stereoPlane, float separation, float nearPlane,
                                         float horizontalFOVDeg, float verticalFOVDeg);

    // Process-wide, off at start: every frame then draws the engine's global axes before the world.
    static void setGlobalAxesDrawn(bool drawn) { globalAxesDrawn = drawn; }
    static bool isGlobalAxesDrawn() { return globalAxesDrawn; }

    float getStereoSeparation() const { return stereoSeparation; }
    float getStereoPlane() const { return stereoPlane; }
    KelmFrameBufferObject* getLeftEyeFramebuffer() const { return leftEyeFramebuffer.get(); }
    KelmFrameBufferObject* getRightEyeFramebuffer() const { return rightEyeFramebuffer.get(); }

protected:
    KelmGLRenderer();

private:
    // What every pass over the world starts with: the clear, the lights for the camera and the order.
    void beginScenePass(Camera* cam, WorldContainer* wList, bool clear);
    StereoFrustums stereoFrustumsFor(const Camera& cam) const;
    // Back to where the camera stood before the first eye moved it, with its own matrices again.
    void restoreCameraAfterEyes(Camera* cam) const;
    // The two eye textures side by side or one above the other: the left eye's quad centred at
    // leftCentre, the right eye's at rightCentre, in a 0..1 square over the window.
    void drawEyeQuads(const Vector& leftCentre, const Vector& rightCentre);
    void drawEyeQuadsGL32(const Mat4& projection, const Vector& leftCentre, const Vector& rightCentre);

    static inline bool globalAxesDrawn = false;

    float stereoSeparation = 0.05f;
    float stereoPlane = 500.0f;
    std::unique_ptr<KelmFrameBufferObject> leftEyeFramebuffer;
    std::unique_ptr<KelmFrameBufferObject> rightEyeFramebuffer;
    std::unique_ptr<IndexedGeometryQuad> leftEyeQuad;
    std::unique_ptr<IndexedGeometryQuad> rightEyeQuad;
    // The shader path's textured program for the eye quads; the shader manager owns it.
    GLSLShaderDataShared* eyeQuadProgram = nullptr;
};

} // namespace Kelm
