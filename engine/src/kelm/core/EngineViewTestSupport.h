#pragma once

// A small engine view for tests that run the real start-up, main loop and shutdown.

#include "camera/Camera.h"
#include "core/GLView.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "gl/ManagerOpenGLState.h"
#include "math/VectorT.h"
#include "scene/SelectionQueryResult.h"
#include "net/NetEditorClientTestSupport.h"
#include "scene/WorldList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kelm::test
{

class EngineTestView : public GLView
{
public:
    // The arguments follow the program name, the engine's data folder and a free server port;
    // construction and init print into `output` when given.
    static std::unique_ptr<EngineTestView> New(const std::vector<std::string>& extraArgs,
                                               std::string* output = nullptr)
    {
        // A windowed view's context loads the GL driver and its teardown unloads it: kept mapped,
        // what the driver leaves behind stays nameable for the leak checker's suppressions.
        keepMesaDriverLoaded();
        std::vector<std::string> args = {"engine-test-view", "{sharedmultimediapath=" + engineDataPath() + "}",
                                         "{NetServerListenPort=" + std::to_string(freeLoopbackPort()) + "}"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        if (output != nullptr)
            ::testing::internal::CaptureStdout();
        auto view = std::unique_ptr<EngineTestView>(new EngineTestView(args));
        view->init(9.807f, Vector(0, 0, -1), "Kelm.conf");
        if (output != nullptr)
            *output = ::testing::internal::GetCapturedStdout();
        return view;
    }

    void loadMap() override
    {
        worldLst = new WorldList();
        actorLst = new WorldList();
        extraLst = new WorldList();
    }

    void updateWorld() override
    {
        GLView::updateWorld();
        ++frames;
        if (onFrame)
            onFrame(*this);
    }

    // With a hook set, a selection query reports what the hook fills in instead of asking the renderer.
    void performSelectionQuery(int x, int y, Camera* camera) override
    {
        if (!pickHook)
        {
            GLView::performSelectionQuery(x, y, camera);
            return;
        }
        lastSelection = SelectionQueryResult();
        lastSelection.pixelX = static_cast<std::uint32_t>(x);
        lastSelection.pixelY = static_cast<std::uint32_t>(y);
        pickHook(lastSelection);
    }

    // Runs the main loop for the given number of frames and returns what it printed; the loop of a
    // view ends for good after that, so this runs once per view.
    std::string runFrames(int count)
    {
        const int last = frames + count;
        onFrame = [last](EngineTestView& v) {
            if (v.frames == last)
                v.kelmShutdownEngine();
        };
        ::testing::internal::CaptureStdout();
        (void)runMainLoop();
        onFrame = nullptr;
        return ::testing::internal::GetCapturedStdout();
    }

    int frames = 0;
    std::function<void(EngineTestView&)> onFrame;
    std::function<void(SelectionQueryResult&)> pickHook;

private:
    explicit EngineTestView(const std::vector<std::string>& args) : GLView(args, "kelm.conf") {}
};

// A windowless engine start (window size 1280 x 720, the state manager's defaults) whose
// configuration and windowing are shut down again with the object, as a view's shutdown would.
class WindowlessEngine
{
public:
    explicit WindowlessEngine(std::initializer_list<std::pair<std::string, std::string>> keys = {})
    {
        (void)captured([&] {
            ManagerEnvironmentConfiguration::setDefaults();
            ManagerEnvironmentConfiguration::setVariableValue("createwindow", "0");
            for (const auto& [key, value] : keys)
                ManagerEnvironmentConfiguration::setVariableValue(key, value);
            ManagerWindowing::init();
        });
        output = captured([] { ManagerOpenGLState::init(); });
    }
    ~WindowlessEngine()
    {
        (void)captured([] {
            ManagerWindowing::shutdown_impl();
            ManagerEnvironmentConfiguration::shutdown();
        });
    }
    WindowlessEngine(const WindowlessEngine&) = delete;
    WindowlessEngine& operator=(const WindowlessEngine&) = delete;

    // What the state manager's start printed.
    std::string output;
};

// A square window on the given GL path, single-sampled so that lines keep their exact colours,
// drawing as fast as it can and showing no frame rate.
inline std::vector<std::string> screenshotViewArgs(const std::string& glPath, int size)
{
    return {"{glContextVersion=" + glPath + "}", "{width=" + std::to_string(size) + "}",
            "{height=" + std::to_string(size) + "}", "{SDL_GL_MULTISAMPLESAMPLES=0}", "{minmillisecperframe=1}",
            "{showfps=0}"};
}

// The window pixel (from the top left) where the camera shows a world point.
inline std::pair<int, int> pixelOf(const Camera& cam, const Vector& p, int width, int height)
{
    const Mat4 pv = cam.getCameraProjectionMatrix() * cam.getCameraViewMatrix();
    float clip[4];
    for (std::size_t r = 0; r < 4; ++r)
        clip[r] = pv.at(0, r) * p.x + pv.at(1, r) * p.y + pv.at(2, r) * p.z + pv.at(3, r);
    const float x = clip[0] / clip[3];
    const float y = clip[1] / clip[3];
    return {static_cast<int>((x + 1) / 2 * static_cast<float>(width)),
            static_cast<int>((1 - y) / 2 * static_cast<float>(height))};
}

inline bool isBackground(const Rgb& pixel)
{
    // The engine's clear colour, (0.195, 0.346, 0.684) in bytes.
    const Rgb clear = {50, 88, 174};
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(pixel[c] - clear[c]) > 8)
            return false;
    return true;
}

// Deletes the view with its shutdown lines kept out of the test's output.
inline void deleteQuietly(std::unique_ptr<EngineTestView>& view)
{
    ::testing::internal::CaptureStdout();
    view.reset();
    (void)::testing::internal::GetCapturedStdout();
}

// A square view of `size` pixels on the GL path the test is given, started before the test body is
// run, ready for screenshots, and deleted quietly after it. Without an X display the test is skipped.
class ScreenshotView : public ::testing::TestWithParam<const char*>
{
protected:
    explicit ScreenshotView(int size) : size(size) {}

    void SetUp() override
    {
        if (!haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        std::vector<std::string> args = screenshotViewArgs(GetParam(), size);
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::string startUp;
        view = EngineTestView::New(args, &startUp);
        ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
        ASSERT_TRUE(prepareWindowForScreenshots(ManagerWindowing::getWindow()));
    }

    void TearDown() override
    {
        if (view)
            deleteQuietly(view);
    }

    bool onShaderPath() const { return std::string(GetParam()) == "3.3"; }
    Camera& camera() const { return *view->getCamera(); }

    // The camera at `from`, looking along -z with +y up the window; returns it.
    Camera& lookStraightDownFrom(const Vector& from) const
    {
        Camera& cam = camera();
        cam.setPosition(from);
        cam.setCameraLookDirection(Vector(0, 0, -1));
        cam.setCameraNormalDirection(Vector(0, 1, 0));
        return cam;
    }

    // Runs the main loop until the frame hook ends it; returns what it printed and keeps the loop's
    // result in loopResult.
    std::string runLoop()
    {
        ::testing::internal::CaptureStdout();
        loopResult = view->runMainLoop();
        view->onFrame = nullptr;
        return ::testing::internal::GetCapturedStdout();
    }

    // The shot's pixel where the camera shows the world point.
    Rgb pixelAt(const Screenshot& shot, const Vector& p) const
    {
        const auto [x, y] = pixelOf(camera(), p, size, size);
        return shot.at(x, y);
    }

    // Whether a pixel within one of where the camera shows the point passes: a one-pixel line falls
    // on either side of a pixel boundary.
    bool nearPixel(const Screenshot& shot, const Vector& p, const std::function<bool(const Rgb&)>& is) const
    {
        const auto [x, y] = pixelOf(camera(), p, size, size);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (is(shot.at(x + dx, y + dy)))
                    return true;
        return false;
    }

    const int size;
    // Further view arguments, set by a derived fixture's constructor.
    std::vector<std::string> extraArgs;
    std::unique_ptr<EngineTestView> view;
    int loopResult = -1;
};

} // namespace Kelm::test
