#pragma once

// A small engine view for tests that run the real start-up, main loop and shutdown.

#include "core/GLView.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerWindowing.h"
#include "gl/ManagerOpenGLState.h"
#include "math/VectorT.h"
#include "scene/SelectionQueryResult.h"
#include "net/NetEditorClientTestSupport.h"
#include "scene/WorldList.h"

#include <gtest/gtest.h>

#include <cstdint>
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

// Deletes the view with its shutdown lines kept out of the test's output.
inline void deleteQuietly(std::unique_ptr<EngineTestView>& view)
{
    ::testing::internal::CaptureStdout();
    view.reset();
    (void)::testing::internal::GetCapturedStdout();
}

} // namespace Kelm::test
