#pragma once

// A windowless engine view for tests of world objects, children and world lists.

#include "core/GLView.h"
#include "core/KelmTestSupport.h"
#include "gui/WOImGuiAbstract.h"
#include "scene/WorldList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Kelm::test
{

// Starts the engine and registers itself as the view, with world lists but no
// message server, camera or renderer: enough for child containers and models to reach the view's
// world container. Deleting it deletes the objects of its world container, as a view does.
class SceneTestView : public GLView
{
public:
    // Start-up and shutdown lines are kept out of the test's output.
    struct QuietDelete
    {
        void operator()(SceneTestView* view) const
        {
            ::testing::internal::CaptureStdout();
            delete view;
            (void)::testing::internal::GetCapturedStdout();
        }
    };
    using Ptr = std::unique_ptr<SceneTestView, QuietDelete>;

    // Windowless unless the arguments say otherwise.
    static Ptr New(const std::vector<std::string>& extraArgs = {})
    {
        std::vector<std::string> args = {"scene-test", "{createwindow=0}"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        ::testing::internal::CaptureStdout();
        Ptr view(new SceneTestView(args));
        view->loadMap();
        (void)::testing::internal::GetCapturedStdout();
        return view;
    }

    void loadMap() override
    {
        worldLst = new WorldList();
        actorLst = new WorldList();
        extraLst = new WorldList();
    }

    // Null to stand for a view whose world container is not built yet; the caller keeps the old one.
    WorldContainer* swapWorldContainer(WorldContainer* other)
    {
        std::swap(worldLst, other);
        return other;
    }

private:
    explicit SceneTestView(const std::vector<std::string>& args) : GLView(args, "kelm.conf") {}
};

// The least GUI object: what world containers and child containers tell apart by its type. It
// makes no ImGui context and draws nothing.
class TestGUI : public WOImGuiAbstract
{
public:
    static TestGUI* New()
    {
        auto* gui = new TestGUI();
        gui->onCreate();
        return gui;
    }
    void drawImGui() override {}
    void onResize(int, int) override {}

protected:
    void onCreate() override { WO::onCreate(); }
};

} // namespace Kelm::test
