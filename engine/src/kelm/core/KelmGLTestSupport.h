#pragma once

// Test support for tests that draw: a small window with the requested context, the engine's data
// folder, and pixels read back from the frame.

#include "camera/CameraStandardEZNav.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/ManagerLight.h"
#include "gl/ManagerOpenGLState.h"
#include "gl/ManagerShader.h"
#include "gl/ManagerTex.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kelm::test
{

// The repository's engine data folder, with a trailing "/".
inline std::string engineDataPath() { return repositoryPath("engine/data/"); }
// The stand-in Courier font that scripts/setup puts in the engine's data folder.
inline std::string courierFontPath() { return engineDataPath() + "fonts/cour.ttf"; }

inline bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// The two drawing paths every drawing test runs on.
inline constexpr std::array<const char*, 2> glPaths = {"2.1", "3.3"};

// A window of the given size with an OpenGL context of the given version ("2.1" takes the
// fixed-function path, "3.3" the shader path) and the state manager started; closed with the object.
class GLTestWindow
{
public:
    GLTestWindow(const std::string& version, int width = 64, int height = 64,
                 std::initializer_list<std::pair<std::string, std::string>> extraKeys = {})
    {
        keepMesaDriverLoaded();
        ManagerEnvironmentConfiguration::setDefaults();
        ManagerEnvironmentConfiguration::setVariableValue("glContextVersion", version);
        ManagerEnvironmentConfiguration::setVariableValue("SDL_GL_MULTISAMPLESAMPLES", "0");
        ManagerEnvironmentConfiguration::setVariableValue("width", std::to_string(width));
        ManagerEnvironmentConfiguration::setVariableValue("height", std::to_string(height));
        ManagerEnvironmentConfiguration::setVariableValue("sharedmultimediapath", engineDataPath());
        for (const auto& [key, value] : extraKeys)
            ManagerEnvironmentConfiguration::setVariableValue(key, value);
        ::testing::internal::CaptureStdout();
        ManagerWindowing::init();
        ManagerOpenGLState::init();
        startupOutput = ::testing::internal::GetCapturedStdout();
    }
    ~GLTestWindow()
    {
        ::testing::internal::CaptureStdout();
        ManagerWindowing::shutdown_impl();
        (void)::testing::internal::GetCapturedStdout();
    }
    GLTestWindow(const GLTestWindow&) = delete;
    GLTestWindow& operator=(const GLTestWindow&) = delete;

    bool ok() const { return ManagerWindowing::windowExists(); }

    using Rgba = std::array<std::uint8_t, 4>;

    // RGBA bytes of pixel (x, y) of the back buffer, y counted from the bottom.
    static Rgba pixelAt(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    std::string startupOutput;
};

// A test window with the shader, light and texture managers started as the engine starts them, and
// stopped again (while the context exists) with the object.
class GLTestRendering
{
public:
    GLTestRendering(const std::string& version, int width, int height,
                    std::initializer_list<std::pair<std::string, std::string>> extraKeys = {})
        : window(version, width, height, extraKeys)
    {
        if (!window.ok())
            return;
        ::testing::internal::CaptureStdout();
        ManagerShader::init();
        ManagerShader::init_from_GLContext_Owning_Thread();
        ManagerLight::init();
        ManagerTex::init();
        startupOutput = ::testing::internal::GetCapturedStdout();
    }
    ~GLTestRendering()
    {
        ::testing::internal::CaptureStdout();
        ManagerTex::shutdown();
        ManagerLight::shutdown();
        ManagerShader::shutdown();
        (void)::testing::internal::GetCapturedStdout();
    }
    GLTestRendering(const GLTestRendering&) = delete;
    GLTestRendering& operator=(const GLTestRendering&) = delete;

    bool ok() const { return window.ok(); }

    GLTestWindow window;
    std::string startupOutput;
};

// A test with a small window on one GL path and the managers started, for models that send their
// meshes to the GPU as they are made.
class RenderingOnGLPath : public ::testing::Test
{
protected:
    explicit RenderingOnGLPath(const char* glPath) : path(glPath) {}
    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        rendering = std::make_unique<GLTestRendering>(path, 64, 64);
        ASSERT_TRUE(rendering->ok()) << rendering->window.startupOutput;
    }
    void TearDown() override { rendering.reset(); }

    const char* path;
    std::unique_ptr<GLTestRendering> rendering;
};

// A drawing test on the path its parameter names ("2.1" or "3.3"): a window of the given size with
// the managers started, cleared to a grey, depth testing off.
class DrawingOnGLPath : public ::testing::TestWithParam<const char*>
{
protected:
    void startDrawing(int width, int height, float grey)
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        rendering = std::make_unique<GLTestRendering>(GetParam(), width, height);
        ASSERT_TRUE(rendering->ok()) << rendering->window.startupOutput;
        glClearColor(grey, grey, grey, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
    }
    void TearDown() override { rendering.reset(); }
    bool shaderPath() const { return std::string(GetParam()) == "3.3"; }

    std::unique_ptr<GLTestRendering> rendering;
};

// Output lines of OpenGL errors: the polled report and the debug callback's error events.
inline bool hasGLErrorLines(const std::string& output)
{
    return output.find(" KELM GL ERROR[") != std::string::npos ||
           output.find("GL_DEBUG_TYPE_    : ERROR") != std::string::npos;
}

// A camera with the given view matrix and an orthographic projection.
inline std::unique_ptr<Camera> orthographicCamera(const Mat4& view, float left, float right, float bottom, float top,
                                                  float nearPlane, float farPlane)
{
    auto cam = std::make_unique<CameraStandardEZNav>(nullptr, nullptr);
    cam->setCameraOrthographicFrustum(left, right, bottom, top, nearPlane, farPlane);
    cam->setCameraProjectionType(Camera::pmptORTHOGRAPHIC);
    cam->updateProjectionMatrix();
    cam->setCameraViewMatrix(view);
    return cam;
}

// An orthographic projection of 32 pixels per unit onto a window of the given size, centred on the
// origin, z from -10 to 10; and the pixel column and row of a point under it.
struct PixelGrid
{
    int width;
    int height;
    Mat4 projection() const
    {
        return orthographicMatrix(-width / 64.0f, width / 64.0f, -height / 64.0f, height / 64.0f, -10, 10);
    }
    // A camera through the given view with this projection.
    std::unique_ptr<Camera> camera(const Mat4& view) const
    {
        return orthographicCamera(view, -width / 64.0f, width / 64.0f, -height / 64.0f, height / 64.0f, -10, 10);
    }
    int column(float x) const { return static_cast<int>(32.0f * x + width / 2.0f); }
    int row(float y) const { return static_cast<int>(32.0f * y + height / 2.0f); }
};

// Makes the fixed-function matrices those of a camera: the projection, and view x model.
inline void loadFixedFunctionMatrices(const Mat4& projection, const Mat4& modelView)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView.data());
}

// A drawing test that draws models through an orthographic camera over a pixel grid, cleared to mid
// grey. The view is shifted by half a pixel, so that lines through whole grid units fall on pixel
// centres; the fixed-function matrices are the camera's.
class DrawingThroughCamera : public DrawingOnGLPath
{
protected:
    using Rgba = std::array<std::uint8_t, 4>;
    static constexpr Rgba background{128, 128, 128, 255};
    static constexpr float halfPixel = 1.0f / 64.0f;

    void startDrawing(const PixelGrid& pixels)
    {
        grid = pixels;
        DrawingOnGLPath::startDrawing(grid.width, grid.height, 0.5f);
        if (rendering == nullptr || !rendering->ok())
            return;
        camera = grid.camera(translationMatrix({halfPixel, halfPixel, 0}));
        if (!shaderPath())
            loadFixedFunctionMatrices(camera->getCameraProjectionMatrix(), camera->getCameraViewMatrix());
    }
    void TearDown() override
    {
        camera.reset();
        DrawingOnGLPath::TearDown();
    }
    Rgba pixel(float x, float y) const { return GLTestWindow::pixelAt(grid.column(x), grid.row(y)); }
    static std::array<float, 16> modelViewMatrix()
    {
        std::array<float, 16> m{};
        glGetFloatv(GL_MODELVIEW_MATRIX, m.data());
        return m;
    }

    PixelGrid grid{64, 64};
    std::unique_ptr<Camera> camera;
};

// Counts the calls made through one GLEW entry point (for example __glewUseProgram, which the
// glUseProgram macro reads) while the object lives; the calls still reach the driver.
template <auto& Slot> class GLCallCounter
{
    using Function = std::remove_reference_t<decltype(Slot)>;
    template <typename> struct Thunk;
    template <typename R, typename... Args> struct Thunk<R(GLAPIENTRY*)(Args...)>
    {
        static R GLAPIENTRY call(Args... args)
        {
            ++count;
            return real(args...);
        }
    };
    static inline Function real = nullptr;
    static inline std::atomic<int> count = 0;

public:
    GLCallCounter()
    {
        real = Slot;
        count = 0;
        Slot = &Thunk<Function>::call;
    }
    ~GLCallCounter() { Slot = real; }
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;

    int calls() const { return count; }
};

} // namespace Kelm::test
