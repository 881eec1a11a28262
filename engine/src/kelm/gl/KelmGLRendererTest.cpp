#include "camera/Camera.h"
#include "core/BmpTestSupport.h"
#include "core/EngineViewTestSupport.h"
#include "core/HandlerMouseState.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/LitTexturedCubeTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "core/ScratchDirectory.h"
#include "core/VectorTestSupport.h"
#include "gl/KelmFrameBufferObject.h"
#include "gl/KelmGLRenderer.h"
#include "gl/ManagerFrameCapture.h"
#include "gl/ManagerTex.h"
#include "gl/Tex.h"
#include "model/IndexedGeometryAxes.h"
#include "model/MGL.h"
#include "gl/ManagerOpenGLState.h"
#include "scene/WOLight.h"
#include "scene/WorldList.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

using test::captured;
using test::expectNear;

void expectMatrixNear(const Mat4& actual, const Mat4& expected, float tolerance = 1e-5f)
{
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i << "\n" << actual.toString(6);
}

// A frame's output carries no OpenGL complaint, and no error waits in the queue.
void expectNoGLErrors(const std::string& frameOutput)
{
    EXPECT_EQ(frameOutput.find("OpenGL Debug Callback"), std::string::npos) << frameOutput;
    EXPECT_EQ(frameOutput.find("GL ERROR"), std::string::npos) << frameOutput;
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

// A camera that stands where it is put.
class StillRendererCamera : public Camera
{
public:
    explicit StillRendererCamera(HandlerMouseState* mouse) : Camera(nullptr, mouse) {}
    void update() override {}
};

// ---- Stereo frustum arithmetic ---------------------------------------------------------------------

TEST(StereoFrustums, EyesShareTheZeroParallaxPlaneAndDifferBySeparation)
{
    struct Case
    {
        const char* name;
        float plane, separation, nearPlane, hFov, vFov;
        float a, b, top;
    };
    const Case cases[] = {
        // tan(45 deg) = 1: W = 500, top = N; a = 0.1 (500 + 0.025) / 500, b = 0.1 (500 - 0.025) / 500.
        {"S 0.05, P 500", 500, 0.05f, 0.1f, 90, 90, 0.100005f, 0.099995f, 0.1f},
        // tan(v/2) = 0.5: top = 0.5; W = 20, a = (20 + 0.5) / 20, b = (20 - 0.5) / 20.
        {"S 1, P 20", 20, 1, 1, 90, 2 * 26.565051f, 1.025f, 0.975f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto eyes = KelmGLRenderer::stereoFrustums(c.plane, c.separation, c.nearPlane, c.hFov, c.vFov);
        EXPECT_NEAR(eyes.firstLeft, -c.a, 1e-6f);
        EXPECT_NEAR(eyes.firstRight, c.b, 1e-6f);
        EXPECT_NEAR(eyes.secondLeft, -c.b, 1e-6f);
        EXPECT_NEAR(eyes.secondRight, c.a, 1e-6f);
        EXPECT_NEAR(eyes.top, c.top, 1e-6f);
        EXPECT_NEAR(eyes.bottom, -c.top, 1e-6f);
    }
}

TEST(StereoFrustums, PlaneAndSeparationComeFromTheConfiguration)
{
    struct Case
    {
        const char* plane;
        const char* separation;
        float expectedPlane, expectedSeparation;
    };
    // A negative plane is half the far plane (1000).
    const Case cases[] = {{"-1", ".05", 500, 0.05f}, {"20", "0.5", 20, 0.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.plane);
        const test::WindowlessEngine engine({{"stereoplane", c.plane}, {"stereoseperation", c.separation}});
        const std::unique_ptr<KelmGLRenderer> renderer(KelmGLRenderer::New());
        EXPECT_FLOAT_EQ(renderer->getStereoPlane(), c.expectedPlane);
        EXPECT_FLOAT_EQ(renderer->getStereoSeparation(), c.expectedSeparation);
        EXPECT_EQ(renderer->getCameraTransforms(), nullptr);
    }
}

// ---- Frames on a window -------------------------------------------------------------------------

// The camera at (10, 0, 0) looks at the origin with +z up, 90 degrees each way, near 1, far 3.
// View: s = f x up = (0, 1, 0), u = s x f = (0, 0, 1), f = (-1, 0, 0), translation (-s.e, -u.e, f.e).
const Mat4 expectedView({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -10, 1});
// Projection: 1 / tan(45 deg) = 1, (f + n) / (n - f) = -2, 2 f n / (n - f) = -3.
const Mat4 expectedProjection({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -1, 0, 0, -3, 0});

using test::LitTexturedCube;

// Records where the camera stood and what the eye's matrices were after each eye's set-up.
class RecordingRenderer : public KelmGLRenderer
{
public:
    static RecordingRenderer* New()
    {
        auto* r = new RecordingRenderer();
        r->init();
        return r;
    }
    void setEyeFrustum(float left, float right, float bottom, float top, float nearPlane, float farPlane,
                       bool rightEye, float separation, Camera* cam) override
    {
        KelmGLRenderer::setEyeFrustum(left, right, bottom, top, nearPlane, farPlane, rightEye, separation, cam);
        eyePositions.push_back(cam->getPosition());
        eyeBounds.push_back({left, right, bottom, top, nearPlane, farPlane});
        if (afterEye)
            afterEye();
    }
    std::vector<Vector> eyePositions;
    std::vector<std::array<float, 6>> eyeBounds;
    std::function<void()> afterEye;
};

class RendererOnGL : public ::testing::TestWithParam<const char*>
{
protected:
    void start(std::initializer_list<std::pair<std::string, std::string>> keys = {})
    {
        window = std::make_unique<test::GLTestRendering>(GetParam(), 64, 64, keys);
        ASSERT_TRUE(window->ok()) << window->window.startupOutput;
        mouse = std::make_unique<HandlerMouseState>();
        cam = std::make_unique<StillRendererCamera>(mouse.get());
        cam->setPosition({10, 0, 0});
        cam->setCameraLookDirection({-1, 0, 0});
        cam->setCameraNormalDirection({0, 0, 1});
        cam->setCameraAspectRatioWidthToHeight(1.0f);
        cam->setCameraVerticalFOV(90.0f);
        cam->setCameraNearClippingPlaneDistance(1.0f);
        cam->setCameraFarClippingPlaneDistance(3.0f);
        list = std::make_unique<WorldList>();
        initOutput = captured([this] { renderer.reset(RecordingRenderer::New()); });
    }
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    }
    void TearDown() override
    {
        renderer.reset();
        list.reset();
        cam.reset();
        window.reset();
        objects.clear();
    }

    // Two cubes of edge 2 at y = -3 and +3, textured with a red and green checker of 2 x 2 texels, and
    // a white light far away 60 degrees above the +x axis, on blue; the camera at (10, 0, 0) sees their +x faces
    // 9 away, 90 degrees wide and high, far enough.
    void buildCheckerScene()
    {
        const std::uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
        Tex checker = ManagerTex::loadDynamicTexture(GL_TEXTURE_2D, 0, 2, 2, GL_RGBA, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                                                     texels);
        checker.setMinFilter(GL_NEAREST);
        checker.setMagFilter(GL_NEAREST);
        for (const float y : {-3.0f, 3.0f})
        {
            objects.push_back(std::make_unique<LitTexturedCube>(Vector{0, y, 0}, checker));
            list->push_back(objects.back().get());
        }
        WOLight* light = WOLight::New(kelmColor4f(1.0f, 1, 1, 1), kelmColor4f(1.0f, 1, 1, 1), kelmColor4f(0.0f, 0, 0, 1),
                                      kelmColor4f(1.0f, 1, 1, 1));
        objects.emplace_back(light);
        light->setPosition({100000, 0, 173205});
        cam->setCameraFarClippingPlaneDistance(30.0f);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0, 0, 1, 1);
    }

    bool onShaderPath() const { return std::string(GetParam()) != "2.1"; }

    // The block's bytes as the GL buffer holds them.
    std::vector<std::uint8_t> blockBytes() const
    {
        const CameraTransformsBlock* block = renderer->getCameraTransforms();
        GLint size = 0;
        glBindBuffer(GL_UNIFORM_BUFFER, block->getBuffer());
        glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &size);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        glGetBufferSubData(GL_UNIFORM_BUFFER, 0, size, bytes.data());
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        return bytes;
    }
    static Mat4 matrixAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
    {
        std::array<float, 16> m{};
        std::memcpy(m.data(), bytes.data() + offset, sizeof m);
        return Mat4(m);
    }
    static Mat4 fixedFunctionMatrix(GLenum which)
    {
        std::array<float, 16> m{};
        glGetFloatv(which, m.data());
        return Mat4(m);
    }
    // The projection and view the next draw would use, from the block or the matrix stacks.
    std::pair<Mat4, Mat4> currentProjectionAndView() const
    {
        if (!onShaderPath())
            return {fixedFunctionMatrix(GL_PROJECTION_MATRIX), fixedFunctionMatrix(GL_MODELVIEW_MATRIX)};
        const auto bytes = blockBytes();
        return {matrixAt(bytes, CameraTransformsBlock::projectionOffset), matrixAt(bytes, CameraTransformsBlock::viewOffset)};
    }

    std::unique_ptr<test::GLTestRendering> window;
    std::unique_ptr<HandlerMouseState> mouse;
    std::unique_ptr<StillRendererCamera> cam;
    std::unique_ptr<WorldList> list;
    std::unique_ptr<RecordingRenderer> renderer;
    std::string initOutput;
    std::vector<std::unique_ptr<WO>> objects;
};

using RendererRgba = std::array<std::uint8_t, 4>;

bool currentViewportIs(GLint x, GLint y, GLint width, GLint height)
{
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    return viewport == std::array<GLint, 4>{x, y, width, height};
}

// The scene's blue clear colour; the cubes hold no blue, and their unlit sides are black.
bool isBackground(const RendererRgba& p) { return p[0] < 8 && p[1] < 8 && p[2] > 247; }

// The columns and rows, from the bottom, of the pixels that are not background, in the square given.
struct Extent
{
    int left = 1 << 20, right = -1, bottom = 1 << 20, top = -1, count = 0;
};

Extent extentOfDrawn(int x0, int y0, int x1, int y1)
{
    Extent e;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!isBackground(test::GLTestWindow::pixelAt(x, y)))
            {
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.bottom = std::min(e.bottom, y);
                e.top = std::max(e.top, y);
                ++e.count;
            }
    return e;
}

TEST_P(RendererOnGL, MonoFrameSetsTheCameraMatricesAndTheWholeViewport)
{
    ASSERT_NO_FATAL_FAILURE(start());
    glViewport(0, 0, 1, 1);
    expectNoGLErrors(captured([this] { renderer->render(cam.get(), list.get()); }));
    const auto [projection, view] = currentProjectionAndView();
    expectMatrixNear(projection, expectedProjection);
    expectMatrixNear(view, expectedView);
    std::array<GLint, 4> viewport{};
    glGetIntegerv(GL_VIEWPORT, viewport.data());
    EXPECT_EQ(viewport, (std::array<GLint, 4>{0, 0, 64, 64}));
    EXPECT_EQ(renderer->getCameraTransforms() != nullptr, onShaderPath());
    if (!onShaderPath())
        return;
    // No shadow pass ran: the shadow matrix stays zero and the mode 0. The buffer has the size the
    // programs report: 196 bytes of members rounded up to std140's 16-byte alignment, 208.
    const auto bytes = blockBytes();
    ASSERT_EQ(bytes.size(), 208u);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 128, bytes.begin() + 196), std::vector<std::uint8_t>(68, 0));
    EXPECT_FALSE(renderer->isShadowMapInitialized());
    EXPECT_EQ(renderer->getShadowFramebuffer(), 0u);
}

// Whether any pixel of the rectangle [x0, x1) x [y0, y1) has the colour.
bool anyPixelIs(const RendererRgba& colour, int x0, int y0, int x1, int y1)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test::GLTestWindow::pixelAt(x, y) == colour)
                return true;
    return false;
}

TEST_P(RendererOnGL, GlobalAxesAreDrawnOnlyWhileTheirSwitchIsOn)
{
    ASSERT_NO_FATAL_FAILURE(start());
    glClearColor(0, 0, 0, 1);
    cam->setCameraFarClippingPlaneDistance(30.0f);
    globalAxesGeometry.reset(IndexedGeometryAxes::New(200));
    // The camera at (10, 0, 0) looks down -x with z up: +y runs to the right of the centre, +z up.
    const auto yAxisShown = [] { return anyPixelIs({0, 255, 0, 255}, 40, 30, 60, 35); };
    const auto zAxisShown = [] { return anyPixelIs({0, 0, 255, 255}, 30, 40, 35, 60); };
    ASSERT_FALSE(KelmGLRenderer::isGlobalAxesDrawn());
    renderer->renderMono(cam.get(), list.get());
    EXPECT_FALSE(yAxisShown());
    EXPECT_FALSE(zAxisShown());

    KelmGLRenderer::setGlobalAxesDrawn(true);
    expectNoGLErrors(captured([this] { renderer->renderMono(cam.get(), list.get()); }));
    KelmGLRenderer::setGlobalAxesDrawn(false);
    globalAxesGeometry.reset();
    EXPECT_TRUE(yAxisShown());
    EXPECT_TRUE(zAxisShown());
    // Nothing of the axes lies left of the centre or below it.
    EXPECT_FALSE(anyPixelIs({0, 255, 0, 255}, 4, 30, 24, 35));
    EXPECT_FALSE(anyPixelIs({0, 0, 255, 255}, 30, 4, 35, 24));
}

TEST_P(RendererOnGL, StereoEyesStandEitherSideOfTheCameraWhichEndsWhereItStarted)
{
    for (const char* mode : {"splithorizontal", "splitvertical"})
    {
        SCOPED_TRACE(mode);
        ASSERT_NO_FATAL_FAILURE(
            start({{"usestereo", "1"}, {"stereomode", mode}, {"stereoplane", "2"}, {"stereoseperation", "0.25"}}));
        EXPECT_NE(initOutput.find("Initialized Stereoscopic Frame Buffers...\n"), std::string::npos) << initOutput;
        ASSERT_NE(renderer->getLeftEyeFramebuffer(), nullptr);
        ASSERT_NE(renderer->getRightEyeFramebuffer(), nullptr);
        EXPECT_EQ(renderer->getLeftEyeFramebuffer()->getWidth(), 64);
        EXPECT_FALSE(renderer->getLeftEyeFramebuffer()->isUsingMSAA());

        RecordingRenderer* recorder = renderer.get();
        std::vector<std::pair<Mat4, Mat4>> eyeMatrices;
        recorder->afterEye = [&] { eyeMatrices.push_back(currentProjectionAndView()); };
        expectNoGLErrors(captured([&] { recorder->render(cam.get(), list.get()); }));

        // Looking along -x with +z up, the camera's left is normal x look = (0, -1, 0).
        ASSERT_EQ(recorder->eyePositions.size(), 2u);
        expectNear(recorder->eyePositions[0], {10, 0.25f, 0});
        expectNear(recorder->eyePositions[1], {10, -0.25f, 0});
        expectNear(cam->getPosition(), {10, 0, 0});

        // W = 2 tan(45 deg) = 2, top = 1; a = (2 + 0.125) / 2, b = (2 - 0.125) / 2.
        const float a = 1.0625f;
        const float b = 0.9375f;
        const std::array<float, 6> firstEye = {-a, b, -1, 1, 1, 3};
        const std::array<float, 6> secondEye = {-b, a, -1, 1, 1, 3};
        EXPECT_EQ(recorder->eyeBounds, (std::vector{firstEye, secondEye}));

        // Off-axis projections (r + l) / (r - l) = -0.0625 and +0.0625; views from each eye.
        ASSERT_EQ(eyeMatrices.size(), 2u);
        const float skew = (b - a) / (a + b);
        expectMatrixNear(eyeMatrices[0].first, Mat4({1 / ((a + b) / 2), 0, 0, 0, 0, 1, 0, 0, skew, 0, -2, -1, 0, 0, -3, 0}));
        expectMatrixNear(eyeMatrices[1].first, Mat4({1 / ((a + b) / 2), 0, 0, 0, 0, 1, 0, 0, -skew, 0, -2, -1, 0, 0, -3, 0}));
        // The eye at (10, y, 0) seen along -x: translation (-s.e, -u.e, f.e) = (-y, 0, -10).
        expectMatrixNear(eyeMatrices[0].second, Mat4({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.25f, 0, -10, 1}));
        expectMatrixNear(eyeMatrices[1].second, Mat4({0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.25f, 0, -10, 1}));
        TearDown();
    }
}

TEST_P(RendererOnGL, PendingCaptureAndScreenshotTakeTheFrameJustDrawnOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    testing::ScratchDirectory scratch("kelm_renderer_shots");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(scratch.path(""));
    ManagerFrameCapture::shutdown();

    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    renderer->setCaptureRequested(true);
    renderer->requestScreenshot(true, "red.bmp");
    expectNoGLErrors(captured([this] { renderer->render(cam.get(), list.get()); }));
    EXPECT_FALSE(renderer->isCaptureRequested());
    EXPECT_FALSE(renderer->isScreenshotRequested());
    EXPECT_EQ(renderer->getScreenshotPath(), "");
    // The capture stays in memory; the screenshot's frame is dropped once written.
    ASSERT_EQ(ManagerFrameCapture::getFrameCount(), 1u);
    const CapturedFrame& frame = ManagerFrameCapture::getFrame(0);
    ASSERT_EQ((std::array{frame.width, frame.height}), (std::array{64, 64}));
    EXPECT_EQ((std::array{frame.pixels[0], frame.pixels[1], frame.pixels[2]}), (std::array<std::uint8_t, 3>{0, 0, 255}));
    const auto red = test::readBmp("red.bmp");
    ASSERT_TRUE(red.has_value());
    EXPECT_EQ(red->rgbFromTop(32, 32), (std::array<int, 3>{255, 0, 0}));

    // No path: the first free number; no request: nothing more is taken.
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    renderer->requestScreenshot(true, "");
    captured([this] { renderer->render(cam.get(), list.get()); });
    captured([this] { renderer->render(cam.get(), list.get()); });
    const auto blue = test::readBmp("00000.bmp");
    ASSERT_TRUE(blue.has_value());
    EXPECT_EQ(blue->rgbFromTop(0, 63), (std::array<int, 3>{0, 0, 255}));
    EXPECT_FALSE(std::filesystem::exists("00001.bmp"));
    EXPECT_EQ(ManagerFrameCapture::getFrameCount(), 1u);

    // A file that cannot be made (a folder stands in its place) is said, and its frame not kept.
    std::filesystem::create_directory("taken.bmp");
    renderer->requestScreenshot(true, "taken.bmp");
    const std::string failed = captured([this] { renderer->render(cam.get(), list.get()); });
    EXPECT_NE(failed.find("Error: the screenshot could not be written to 'taken.bmp'\n"), std::string::npos) << failed;
    EXPECT_FALSE(renderer->isScreenshotRequested());
    EXPECT_EQ(ManagerFrameCapture::getFrameCount(), 1u);

    ManagerFrameCapture::shutdown();
    std::filesystem::current_path(previous);
}

// At 32 pixels per unit of tan(45 deg) = 1 around the centre (32, 32): the +x face of the cube at y = 3
// lies 9 away, columns 32 - 32 (3 +- 1) / 9 = 17.8 .. 24.9 and rows 32 +- 32 / 9 = 28.4 .. 35.6, so pixel
// centres 18 .. 24 and 28 .. 35 (7 x 8); its y = 2 side reaches from depth 9 to 11, out to column
// 32 - 64 / 11 = 26.2, and covers column 25 where 64 / d = 6.5, rows 32 +- 32 / 9.85 = 28.75 .. 35.25
// (6 more). Looking along -x with +z up, screen right is -y: that cube is on the left, its twin mirrored.
TEST_P(RendererOnGL, LitTexturedSceneHasTheSameSilhouettesOnBothPaths)
{
    ASSERT_NO_FATAL_FAILURE(start());
    buildCheckerScene();
    expectNoGLErrors(captured([this] { renderer->render(cam.get(), list.get()); }));

    const Extent left = extentOfDrawn(0, 0, 32, 64);
    const Extent right = extentOfDrawn(32, 0, 64, 64);
    EXPECT_EQ((std::array{left.left, left.right, left.bottom, left.top}), (std::array{18, 25, 28, 35}));
    EXPECT_EQ((std::array{right.left, right.right, right.bottom, right.top}), (std::array{38, 45, 28, 35}));
    EXPECT_EQ(left.count, 7 * 8 + 6);
    EXPECT_EQ(right.count, 7 * 8 + 6);

    // Lit: the diffuse part cos 60 deg = 0.5 of the white light, 0.5 x 255 = 127.5 of the texel's colour.
    // Textured: the face's four quarters
    // alternate red and green, diagonal quarters alike; the face's centre is at column 32 - 96 / 9 = 21.3.
    const RendererRgba lowerLeft = test::GLTestWindow::pixelAt(19, 30);
    const RendererRgba lowerRight = test::GLTestWindow::pixelAt(23, 30);
    const RendererRgba upperLeft = test::GLTestWindow::pixelAt(19, 33);
    const RendererRgba upperRight = test::GLTestWindow::pixelAt(23, 33);
    const auto lit = [](const RendererRgba& p) { return std::max(p[0], p[1]); };
    for (const RendererRgba& p : {lowerLeft, lowerRight, upperLeft, upperRight})
    {
        EXPECT_NEAR(lit(p), 127.5, 3) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        EXPECT_LT(std::min(p[0], p[1]), 6);
        EXPECT_LT(p[2], 6);
    }
    EXPECT_EQ(lowerLeft[0] > lowerLeft[1], upperRight[0] > upperRight[1]);
    EXPECT_EQ(lowerRight[0] > lowerRight[1], upperLeft[0] > upperLeft[1]);
    EXPECT_NE(lowerLeft[0] > lowerLeft[1], lowerRight[0] > lowerRight[1]);
}

// Both cubes draw with copies of one program, each bound and unbound around its draw: the context
// switches to it once and back to none once at the end of the frame, not around every draw.
TEST_P(RendererOnGL, AFrameSwitchesProgramsOnlyWhenTheProgramChangesAndEndsWithNone)
{
    ASSERT_NO_FATAL_FAILURE(start());
    buildCheckerScene();
    test::GLCallCounter<__glewUseProgram> useProgram;
    expectNoGLErrors(captured([this] { renderer->render(cam.get(), list.get()); }));
    EXPECT_EQ(useProgram.calls(), onShaderPath() ? 2 : 0);
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

// Each eye is drawn whole into a target of the window's size and squeezed into its half; the eyes
// 0.05 apart move the scene by under a pixel. The cube at columns 18 .. 25 of 64 shows at about
// 9 .. 12 of each 32-column half when the halves stand side by side; the rows 28 .. 35 at about
// 14 .. 17 of each 32-row half when they stand one above the other.
void expectSceneInHalf(int x0, int y0, int x1, int y1, bool sideBySide)
{
    const Extent both = extentOfDrawn(x0, y0, x1, y1);
    const Extent cube = sideBySide ? extentOfDrawn(x0, y0, x0 + 16, y1) : extentOfDrawn(x0, y0, 32, y1);
    if (sideBySide)
    {
        EXPECT_NEAR(cube.left - x0, 9, 1);
        EXPECT_NEAR(cube.right - x0, 12, 1);
        EXPECT_EQ((std::array{cube.bottom, cube.top}), (std::array{28, 35}));
        // Its twin mirrored about the middle of the half.
        EXPECT_NEAR(both.left + both.right - 2 * x0, 31, 1);
    }
    else
    {
        EXPECT_EQ((std::array{cube.left, cube.right}), (std::array{18, 25}));
        EXPECT_NEAR(cube.bottom - y0, 14, 1);
        EXPECT_NEAR(cube.top - y0, 17, 1);
        EXPECT_EQ(both.left + both.right, 63);
    }
}

TEST_P(RendererOnGL, SplitHorizontalShowsTheLeftEyeOnTheLeftAndTheRightEyeOnTheRight)
{
    ASSERT_NO_FATAL_FAILURE(start({{"usestereo", "1"}, {"stereomode", "splithorizontal"}}));
    EXPECT_NE(initOutput.find("Initialized Stereoscopic Frame Buffers...\n"), std::string::npos) << initOutput;
    buildCheckerScene();
    expectNoGLErrors(captured([this] { renderer->render(cam.get(), list.get()); }));
    expectSceneInHalf(0, 0, 32, 64, true);
    expectSceneInHalf(32, 0, 64, 64, true);
}

// The split switches stay on for the life of the process, and the horizontal one wins; ctest runs
// every test in a process of its own.
TEST_P(RendererOnGL, SplitVerticalShowsTheLeftEyeBelowAndTheRightEyeAbove)
{
    if (ManagerWindowing::isStereoSplitHorizontal())
        GTEST_SKIP() << "an earlier test of this process turned the horizontal split on";
    ASSERT_NO_FATAL_FAILURE(start({{"usestereo", "1"}, {"stereomode", "splitvertical"}}));
    EXPECT_NE(initOutput.find("Initialized Stereoscopic Frame Buffers...\n"), std::string::npos) << initOutput;
    buildCheckerScene();
    expectNoGLErrors(captured([this] { renderer->render(cam.get(), list.get()); }));
    expectSceneInHalf(0, 0, 64, 32, false);
    expectSceneInHalf(0, 32, 64, 64, false);
}

// With the shadow pass turned on through a derived renderer, a frame draws the scene's depth from the
// first light, and the block afterwards holds the camera again with the light's shadow matrix and mode 2.
class ShadowingRenderer : public RecordingRenderer
{
public:
    static ShadowingRenderer* New()
    {
        auto* r = new ShadowingRenderer();
        r->useShadows = true;
        r->init();
        return r;
    }
};

TEST_P(RendererOnGL, ShadowPassRunsOnlyOnTheShaderPathAndLeavesTheCameraInTheBlock)
{
    ASSERT_NO_FATAL_FAILURE(start());
    buildCheckerScene();
    std::string initOut;
    std::unique_ptr<ShadowingRenderer> shadowing;
    initOut = captured([&] { shadowing.reset(ShadowingRenderer::New()); });
    if (!onShaderPath())
    {
        EXPECT_NE(initOut.find("ERROR: SHADOW MAPPING REQUIRES GL 3.2+ or greater"), std::string::npos) << initOut;
        captured([&] { shadowing->render(cam.get(), list.get()); });
        EXPECT_FALSE(shadowing->isShadowMapInitialized());
        return;
    }
    ASSERT_TRUE(shadowing->isShadowMapInitialized()) << initOut;
    expectNoGLErrors(captured([&] { shadowing->render(cam.get(), list.get()); }));
    EXPECT_EQ(shadowing->getShadowMapSize(), 8192);

    const CameraTransformsBlock* block = shadowing->getCameraTransforms();
    GLint size = 0;
    glBindBuffer(GL_UNIFORM_BUFFER, block->getBuffer());
    glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &size);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, size, bytes.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    std::int32_t mode = -1;
    std::memcpy(&mode, bytes.data() + 192, sizeof mode);
    EXPECT_EQ(mode, 2);
    expectMatrixNear(matrixAt(bytes, 0), cam->getCameraViewMatrix());
    expectMatrixNear(matrixAt(bytes, 64), cam->getCameraProjectionMatrix());
    // The shadow matrix takes a point to 0.5 (clip / w) + 0.5 of the light's camera: the light itself,
    // looking along its look direction, sees a point straight ahead at the middle of its map.
    const Camera& light = *shadowing->getShadowCamera();
    const Vector ahead = light.getPosition() + light.getLookDirection() * 10.0f;
    const Mat4 shadow = matrixAt(bytes, 128);
    const float x = shadow[0] * ahead.x + shadow[4] * ahead.y + shadow[8] * ahead.z + shadow[12];
    const float y = shadow[1] * ahead.x + shadow[5] * ahead.y + shadow[9] * ahead.z + shadow[13];
    const float w = shadow[3] * ahead.x + shadow[7] * ahead.y + shadow[11] * ahead.z + shadow[15];
    EXPECT_NEAR(x / w, 0.5f, 1e-3f);
    EXPECT_NEAR(y / w, 0.5f, 1e-3f);

    // The camera's viewport is back after the 8192 x 8192 pass.
    EXPECT_TRUE(currentViewportIs(0, 0, 64, 64));
    shadowing.reset();
    EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), GL_FALSE);
}

INSTANTIATE_TEST_SUITE_P(Paths, RendererOnGL, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
