/*
 * Tests GLView's main loop, event handling, start-up, reset and shutdown through a windowless view
 * that counts its world updates and runs a per-test action each frame. The fixture works in a
 * scratch directory, starts SDL's event queue itself, pushes the events for a run before the loop
 * starts, and compares the lines printed while the loop runs. Unless a test sets its own action,
 * runLoop asks for shutdown after the first frame, so all pushed events are handled in that
 * frame's pump. Tests that need a process of their own, such as those for reset, start-up order
 * and the ManagerGLView aborts, run in a fresh process and check its output and exit status.
 */
#include "camera/Camera.h"
#include "core/GLView.h"
#include "core/KelmRestartLoop.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerGLView.h"
#include "scene/WO.h"
#include "scene/WorldList.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Kelm
{
namespace
{

namespace fs = std::filesystem;

// A windowless view whose frames run a test's action.
class TestView : public GLView
{
public:
    // The program name and the no-window flag always come first, and a test's own arguments follow
    // them.
    static std::unique_ptr<TestView> New(std::vector<std::string> extraArgs)
    {
        std::vector<std::string> args = {"glview-test", "{createwindow=0}"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        auto view = std::unique_ptr<TestView>(new TestView(args));
        view->init(9.807f, Vector(0, 0, -1), "Kelm.conf");
        return view;
    }

    // Empty lists mean init loads no models and the scene starts empty.
    void loadMap() override
    {
        worldLst = new WorldList();
        actorLst = new WorldList();
        extraLst = new WorldList();
    }

    // The count is raised before the base update and the action, so an action sees 1 on the first
    // frame and can end the loop on an exact frame.
    void updateWorld() override
    {
        ++updates;
        GLView::updateWorld();
        if (onFrame)
            onFrame(*this);
    }

    // Gives the cycleActor test direct access to the list it cycles through.
    WorldList* actors() const { return actorLst; }

    int updates = 0;
    std::function<void(TestView&)> onFrame;

private:
    explicit TestView(const std::vector<std::string>& args) : GLView(args, "kelm.conf") {}
};

class GLViewLoop : public test::InScratchWorkDirectory
{
protected:
    GLViewLoop() : InScratchWorkDirectory("kelm_glview") {}

    // Runs the main loop over the events pushed beforehand; the loop ends itself or by shutdown
    // after the given number of frames.
    struct LoopRun
    {
        int result;
        std::string output;
    };
    // Events are pushed before runMainLoop so that the first frame's pump finds them all; any
    // action the test set earlier is replaced by the shutdown at frame shutdownAfterFrames.
    static LoopRun runLoop(TestView& view, const std::vector<SDL_Event>& events, int shutdownAfterFrames = 1)
    {
        // The loop copies each event because SDL_PushEvent takes a non-const pointer.
        for (SDL_Event e : events)
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        view.onFrame = [shutdownAfterFrames](TestView& v) {
            if (v.updates == shutdownAfterFrames)
                v.kelmShutdownEngine();
        };
        ::testing::internal::CaptureStdout();
        const int result = view.runMainLoop();
        return {result, ::testing::internal::GetCapturedStdout()};
    }

    // A windowless engine starts no SDL subsystem; the event queue is started here.
    static std::unique_ptr<TestView> newViewWithEventQueue(std::vector<std::string> extraArgs = {"{minmillisecperframe=0}"})
    {
        ::testing::internal::CaptureStdout();
        auto view = TestView::New(std::move(extraArgs));
        (void)::testing::internal::GetCapturedStdout();
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Clears anything an earlier test left in SDL's queue, so that only this run's pushed
        // events are seen.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        return view;
    }

    // Deleting the view prints shutdown lines, which are captured and dropped here.
    static void deleteQuietly(std::unique_ptr<TestView>& view)
    {
        ::testing::internal::CaptureStdout();
        view.reset();
        (void)::testing::internal::GetCapturedStdout();
    }

};

SDL_Event windowEvent(Uint8 which, Sint32 data1 = 0, Sint32 data2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// The position is fixed at (10, 20), since the tests only look at the type and the button.
SDL_Event mouseButton(Uint32 type, Uint8 button)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = 10;
    e.button.y = 20;
    return e;
}

SDL_Event keyDownEvent(SDL_Keycode key)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event ofType(Uint32 type)
{
    SDL_Event e{};
    e.type = type;
    return e;
}

TEST_F(GLViewLoop, WindowlessLoopPrintsFrameRateOncePerSecondPaddedToMinimumFrameTime)
{
    ::testing::internal::CaptureStdout();
    auto view = TestView::New({"{minmillisecperframe=100}"});
    view->onFrame = [](TestView& v) {
        if (v.updates == 25)
            v.kelmShutdownEngine();
    };
    const int result = view->runMainLoop();
    view.reset();
    const std::string output = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(result, 0);
    const auto counts = test::frameCounts(output);
    // 25 frames of at least 100 ms make at least two full seconds. The frame that reaches 1000 ms
    // is counted before its own sleep, so a second holds at most 11 frames, never hundreds; a
    // loaded machine may sleep longer and count fewer.
    ASSERT_GE(counts.size(), 2u) << output;
    for (const int count : counts)
    {
        EXPECT_GE(count, 5);
        EXPECT_LE(count, 11);
    }
}

TEST_F(GLViewLoop, ShowFpsZeroSilencesTheLineButStillCountsFrames)
{
    ::testing::internal::CaptureStdout();
    auto view = TestView::New({"{minmillisecperframe=50}", "{showfps=0}"});
    view->onFrame = [](TestView& v) {
        if (v.updates == 25)
            v.kelmShutdownEngine();
    };
    // Before any frame runs, the view reports 60; after 25 frames of at least 50 ms each, it can
    // count at most 1000 / 50 = 20 frames a second, so 10 to 21 allows for timing slack.
    EXPECT_EQ(view->getCurrentFPS(), 60);
    EXPECT_EQ(view->runMainLoop(), 0);
    const int fps = view->getCurrentFPS();
    view.reset();
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(test::frameCounts(output).empty()) << output;
    EXPECT_GE(fps, 10);
    EXPECT_LE(fps, 21);
}

TEST_F(GLViewLoop, ShutdownAndResetRequestsEndTheLoopAfterTheirFrame)
{
    struct Case
    {
        const char* name;
        std::function<void(GLView&)> request;
        int expected;
        const char* lines;
    };
    // In the third case the reset comes last and its -1 wins; its empty line text matches any
    // output, so that case checks only the result and the frame count.
    const Case cases[] = {
        {"shutdown", [](GLView& v) { v.kelmShutdownEngine(); }, 0,
         "User invoked kelmShutdownEngine()...\n   Shutting down after the current main loop iteration completes...\n"},
        {"reset", [](GLView& v) { v.kelmResetEngine(); }, -1,
         "User invoked kelmResetEngine()...\n   Resetting Engine after the current main loop iteration completes...\n"},
        {"both: reset wins", [](GLView& v) { v.kelmShutdownEngine(); v.kelmResetEngine(); }, -1, ""},
    };
    for (const auto& c : cases)
    {
        auto view = newViewWithEventQueue();
        view->onFrame = [&c](TestView& v) {
            if (v.updates == 3)
                c.request(v);
        };
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(view->runMainLoop(), c.expected) << c.name;
        const std::string output = ::testing::internal::GetCapturedStdout();
        // The request made on frame 3 lets that frame finish, but no fourth frame starts.
        EXPECT_EQ(view->updates, 3) << c.name;
        EXPECT_NE(output.find(c.lines), std::string::npos) << c.name << "\n" << output;
        deleteQuietly(view);
    }
}

TEST_F(GLViewLoop, ShutdownRequestFromAnotherThreadEndsTheLoop)
{
    auto view = newViewWithEventQueue({"{minmillisecperframe=5}"});
    // Atomic because the loop's thread sets it and the other thread reads it; the other thread
    // waits for it so that its request arrives while the loop is running, not before runMainLoop
    // has started.
    std::atomic<bool> looping = false;
    view->onFrame = [&looping](TestView&) { looping = true; };
    std::thread network([&] {
        while (!looping)
            std::this_thread::yield();
        view->kelmShutdownEngine();
    });
    ::testing::internal::CaptureStdout();
    const int result = view->runMainLoop();
    (void)::testing::internal::GetCapturedStdout();
    network.join();
    EXPECT_EQ(result, 0);
    deleteQuietly(view);
}

TEST_F(GLViewLoop, QuitAndWindowCloseEndTheLoopBeforeAnyHookOrUpdate)
{
    struct Case
    {
        SDL_Event event;
        const char* line;
    };
    const Case cases[] = {{ofType(SDL_QUIT), "SDL_Quit Event Requested...\n"},
                          {windowEvent(SDL_WINDOWEVENT_CLOSE), "SDL_WINDOWEVENT_CLOSE Event Requested...\n"}};
    for (const auto& c : cases)
    {
        auto view = newViewWithEventQueue();
        int hookCalls = 0;
        view->addSDLEventCallback([&hookCalls](const SDL_Event&) {
            ++hookCalls;
            return false;
        });
        // The mouse press after the quit event is never handled: the output is only the quit line,
        // no hook is called and no frame updates.
        const auto run = runLoop(*view, {c.event, mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.output, c.line);
        EXPECT_EQ(hookCalls, 0);
        EXPECT_EQ(view->updates, 0);
        deleteQuietly(view);
    }
}

TEST_F(GLViewLoop, EscapeEndsTheLoopAtTheNextEventOfThePump)
{
    auto view = newViewWithEventQueue();
    // Escape followed by a press prints nothing and runs no update; the second run checks that
    // Escape ends the loop when it is the last event as well.
    const auto run = runLoop(*view, {keyDownEvent(SDLK_ESCAPE), mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(view->updates, 0);
    deleteQuietly(view);

    view = newViewWithEventQueue();
    const auto last = runLoop(*view, {keyDownEvent(SDLK_ESCAPE)});
    EXPECT_EQ(last.result, 0);
    EXPECT_EQ(view->updates, 0);
    deleteQuietly(view);
}

TEST_F(GLViewLoop, QueuedEventsReachTheirHandlersWithTheirLines)
{
    auto view = newViewWithEventQueue();
    // Button 4 has no handler of its own, the keymap change (type 772) falls to the unknown-event
    // line, and text input prints nothing; the closing shutdown lines come from runLoop's frame-1
    // request.
    const auto run = runLoop(*view, {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
                                     mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT),
                                     mouseButton(SDL_MOUSEBUTTONDOWN, 4), mouseButton(SDL_MOUSEBUTTONUP, 4),
                                     ofType(SDL_KEYMAPCHANGED), ofType(SDL_CLIPBOARDUPDATE), ofType(SDL_TEXTINPUT),
                                     keyDownEvent(SDLK_F12)});
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output, "SDL_MOUSEBUTTONDOWN...\n"
                          "SDL_MOUSEBUTTONUP...\n"
                          "SDL_MOUSEBUTTONDOWN...\n"
                          "Unknown SDL Mouse Button 4 pressed\n"
                          "SDL_MOUSEBUTTONUP...\n"
                          "Unknown SDL Mouse Button 4 released\n"
                          "GLView::handleEvent(): Unknown SDL_Event sdlEvent.type='772 (0x304)\n"
                          "SDL Clipboard Updated...\n"
                          "Pressed F12...\n"
                          "User invoked kelmShutdownEngine()...\n"
                          "   Shutting down after the current main loop iteration completes...\n");
    // One update shows that every pushed event was handled in the pump of the first frame.
    EXPECT_EQ(view->updates, 1);
    deleteQuietly(view);
}

TEST_F(GLViewLoop, WindowEventsPrintTheirLinesAndEnterResetsTheMouse)
{
    auto view = newViewWithEventQueue();
    const std::vector<SDL_Event> events = {
        windowEvent(SDL_WINDOWEVENT_NONE),         windowEvent(SDL_WINDOWEVENT_SHOWN),
        windowEvent(SDL_WINDOWEVENT_HIDDEN),       windowEvent(SDL_WINDOWEVENT_EXPOSED),
        windowEvent(SDL_WINDOWEVENT_MOVED),        windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED),
        windowEvent(SDL_WINDOWEVENT_MINIMIZED),    windowEvent(SDL_WINDOWEVENT_MAXIMIZED),
        windowEvent(SDL_WINDOWEVENT_RESTORED),     mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
        windowEvent(SDL_WINDOWEVENT_ENTER),        windowEvent(SDL_WINDOWEVENT_LEAVE),
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
        windowEvent(200)};
    const auto run = runLoop(*view, events);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.output, "SDL_WINDOWEVENT_NONE...\n"
                          "SDL_WINDOWEVENT_SHOWN...\n"
                          "SDL_WINDOWEVENT_HIDDEN...\n"
                          "SDL_WINDOWEVENT_EXPOSED...\n"
                          "SDL_WINDOWEVENT_MOVED...\n"
                          "SDL_WINDOWEVENT_SIZE_CHANGED...\n"
                          "SDL_WINDOWEVENT_MINIMIZED...\n"
                          "SDL_WINDOWEVENT_MAXIMIZED...\n"
                          "SDL_WINDOWEVENT_RESTORED...\n"
                          "SDL_MOUSEBUTTONDOWN...\n"
                          "SDL_WINDOWEVENT_ENTER... (Window has Mouse Focus)\n"
                          "SDL_WINDOWEVENT_LEAVE... (Window lost Mouse Focus)\n"
                          "SDL_WINDOWEVENT_FOCUS_GAINED... (Window has Keyboard Focus)\n"
                          "SDL_WINDOWEVENT_FOCUS_LOST... (Window lost Keyboard Focus)\n"
                          "GLView::handleWindowEvent(): Unknown SDL_WindowEvent sdlWindowEvent.type='512'\n"
                          "User invoked kelmShutdownEngine()...\n"
                          "   Shutting down after the current main loop iteration completes...\n");
    // The press held the left button; entering the window reset the shared mouse state.
    EXPECT_FALSE(view->getCamera()->getMouseHandler()->leftDown);
    deleteQuietly(view);
}

TEST_F(GLViewLoop, HookThatConsumesAnEventKeepsItFromTheViewButEveryHookSeesIt)
{
    auto view = newViewWithEventQueue();
    std::vector<Uint32> firstSaw;
    std::vector<Uint32> secondSaw;
    // This hook consumes only the mouse press; the view never prints the press, but the second
    // hook still sees both events, and leftPressed stays false because the view never handled the
    // press.
    view->addSDLEventCallback([&firstSaw](const SDL_Event& e) {
        firstSaw.push_back(e.type);
        return e.type == SDL_MOUSEBUTTONDOWN;
    });
    view->addSDLEventCallback([&secondSaw](const SDL_Event& e) {
        secondSaw.push_back(e.type);
        return false;
    });
    const auto run = runLoop(*view, {mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT),
                                     mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)});
    EXPECT_EQ(run.output.find("SDL_MOUSEBUTTONDOWN..."), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("SDL_MOUSEBUTTONUP...\n"), std::string::npos) << run.output;
    const std::vector<Uint32> both = {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP};
    EXPECT_EQ(firstSaw, both);
    EXPECT_EQ(secondSaw, both);
    EXPECT_FALSE(view->getCamera()->getMouseHandler()->leftPressed);
    deleteQuietly(view);
}

// A window shrunk to nothing either way has no aspect to give: the camera keeps its last one, rather
// than an infinite one or 0, which would leave the projection without a width.
TEST_F(GLViewLoop, ResizeToZeroWidthOrHeightKeepsThePreviousAspect)
{
    auto view = newViewWithEventQueue();
    ::testing::internal::CaptureStdout();
    // Called directly, without the loop; each later size with a zero side must leave the aspect at
    // 800 / 400 = 2.
    view->handleWindowEvent(windowEvent(SDL_WINDOWEVENT_RESIZED, 800, 400));
    EXPECT_FLOAT_EQ(view->getCamera()->getCameraAspectRatioWidthToHeight(), 800.0f / 400.0f);
    view->handleWindowEvent(windowEvent(SDL_WINDOWEVENT_RESIZED, 800, 0));
    EXPECT_FLOAT_EQ(view->getCamera()->getCameraAspectRatioWidthToHeight(), 800.0f / 400.0f);
    view->handleWindowEvent(windowEvent(SDL_WINDOWEVENT_RESIZED, 0, 400));
    EXPECT_FLOAT_EQ(view->getCamera()->getCameraAspectRatioWidthToHeight(), 800.0f / 400.0f);
    view->handleWindowEvent(windowEvent(SDL_WINDOWEVENT_RESIZED, 0, 0));
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(view->getCamera()->getCameraAspectRatioWidthToHeight(), 800.0f / 400.0f);
    EXPECT_NE(output.find("SDL_WINDOWEVENT_RESIZED:...\nResized window to 800 x 400\nResize viewport\nResize "
                          "GUIRoot\nExiting onResize\n"),
              std::string::npos)
        << output;
    deleteQuietly(view);
}

TEST_F(GLViewLoop, JoystickEventsPrintTheirTraceLines)
{
    auto view = newViewWithEventQueue();
    // Axis motion prints nothing (the expected output starts with the ball line); the hat value 9
    // printed below is SDL_HAT_LEFTUP, left (8) plus up (1).
    SDL_Event ball = ofType(SDL_JOYBALLMOTION);
    ball.jball.which = 1;
    ball.jball.ball = 2;
    ball.jball.xrel = -3;
    ball.jball.yrel = 4;
    SDL_Event hat = ofType(SDL_JOYHATMOTION);
    hat.jhat.which = 1;
    hat.jhat.hat = 0;
    hat.jhat.value = SDL_HAT_LEFTUP;
    SDL_Event down = ofType(SDL_JOYBUTTONDOWN);
    down.jbutton.which = 1;
    down.jbutton.button = 5;
    SDL_Event up = ofType(SDL_JOYBUTTONUP);
    up.jbutton.which = 1;
    up.jbutton.button = 5;
    SDL_Event removed = ofType(SDL_JOYDEVICEREMOVED);
    removed.jdevice.which = 1;
    SDL_Event axis = ofType(SDL_JOYAXISMOTION);

    const auto run = runLoop(*view, {axis, ball, hat, down, up, removed});
    EXPECT_EQ(run.output, "GLView::onJoyBallMotion1   ball:2   xrel:-3 yrel:4\n"
                          "GLView::onJoyHatMotion1   hat:0   val:9\n"
                          "GLView::onJoyButtonDown1   but:5   state:PRESSED\n"
                          "GLView::onJoyButtonUp1   but:5   state:RELEASED\n"
                          "GLView::onJoyDeviceRemoved1\n"
                          "User invoked kelmShutdownEngine()...\n"
                          "   Shutting down after the current main loop iteration completes...\n");
    deleteQuietly(view);
}

TEST_F(GLViewLoop, CycleActorStepsFromTheFirstToTheSecondAndBackToTheFirst)
{
    auto view = newViewWithEventQueue();
    WO* a = WO::New();
    WO* b = WO::New();
    WO* c = WO::New();
    // With an empty actor list, the call leaves the actor null.
    view->cycleActor();
    EXPECT_EQ(view->getActor(), nullptr) << "an empty actor list changes nothing";
    for (WO* wo : {a, b, c})
        view->actors()->push_back(wo);
    struct Case
    {
        WO* current;
        WO* next;
    };
    // Only the first two actors alternate: the first steps to the second, the second goes back to
    // the first, and any other actor, such as the third, goes to the first.
    for (const Case& step : {Case{a, b}, Case{b, a}, Case{c, a}})
    {
        view->setActor(step.current);
        view->cycleActor();
        EXPECT_EQ(view->getActor(), step.next);
    }
    // The actor and the list are cleared before the objects are deleted, so neither keeps pointers
    // to them.
    view->setActor(nullptr);
    view->actors()->clear();
    for (WO* wo : {a, b, c})
        delete wo;
    deleteQuietly(view);
}

// Counts non-overlapping matches by resuming after each one; for example, "aa" is found twice in
// "aaaa".
std::size_t countOf(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

TEST_F(GLViewLoop, ResetRestartsTheWholeEngineThenShutdownEndsTheProgram)
{
    const auto child = test::runInFreshProcess([] {
        int life = 0;
        std::vector<GLView*> views;
        std::string minFrameInSecondLife;
        const int status = runViewsUntilShutdown({"glview-test", "{createwindow=0}"}, [&](const auto& args) {
            ++life;
            // Skips the two arguments that TestView::New always adds itself, so they are not
            // passed in twice.
            auto view = TestView::New({args.begin() + 2, args.end()}).release();
            views.push_back(view);
            if (life == 1)
            {
                // The value 5 set in the first life is expected to be gone in the second life,
                // which reads the default of 16 again.
                ManagerEnvironmentConfiguration::setVariableValue("minmillisecperframe", "5");
                view->onFrame = [](TestView& v) { v.kelmResetEngine(); };
            }
            else
            {
                minFrameInSecondLife = ManagerEnvironmentConfiguration::getVariableValue("minmillisecperframe");
                view->onFrame = [](TestView& v) { v.kelmShutdownEngine(); };
            }
            return static_cast<GLView*>(view);
        });
        std::cout << "views=" << views.size() << " second holds new view="
                  << (views.size() == 2 && ManagerGLView::getGLView() == views[1]) << " min frame in second life="
                  << minFrameInSecondLife << "\n";
        return status;
    });
    const std::string& out = child.output;
    EXPECT_EQ(child.exitStatus, 0);
    // The configuration, the GLView holder and the random seeding happen once for the whole
    // process; init, the SDL timer and device-input shutdown happen once in each of the two lives.
    EXPECT_EQ(countOf(out, "ManagerEnvironmentConfiguration::ManagerEnvironmentConfiguration()...\n"), 1u);
    EXPECT_EQ(countOf(out, "ManagerGLView::ManagerGLView()...\n"), 1u);
    EXPECT_EQ(countOf(out, "Seeding ManagerRandomNumber"), 1u);
    EXPECT_EQ(countOf(out, "Initialized ManagerSDLTime...\n"), 2u);
    EXPECT_EQ(countOf(out, "Successfully returning from GLView::init()...\n"), 2u);
    EXPECT_EQ(countOf(out, "Kelm ManagerDeviceInput shutting down...\n"), 2u);
    EXPECT_EQ(countOf(out, "Exited Kelm Normally...\n"), 1u);

    const auto reset = out.find("User invoked kelmResetEngine()...\n");
    const auto firstShutdown = out.find("Kelm ManagerDeviceInput shutting down...\n");
    // The second engine's start is the second "args[0]" line, searched for from just past the
    // first one.
    const auto secondStart = out.find("args[0]=\"glview-test\"", out.find("args[0]") + 1);
    const auto shutdown = out.find("User invoked kelmShutdownEngine()...\n");
    const auto secondShutdown = out.rfind("Kelm ManagerDeviceInput shutting down...\n");
    const auto exited = out.find("Exited Kelm Normally...\n");
    ASSERT_NE(reset, std::string::npos) << out;
    ASSERT_NE(secondStart, std::string::npos) << out;
    ASSERT_NE(shutdown, std::string::npos) << out;
    EXPECT_LT(reset, firstShutdown);
    EXPECT_LT(firstShutdown, secondStart);
    EXPECT_LT(secondStart, shutdown);
    EXPECT_LT(shutdown, secondShutdown);
    EXPECT_LT(secondShutdown, exited);
    EXPECT_NE(out.find("views=2 second holds new view=1 min frame in second life=16\n", exited), std::string::npos)
        << out;
}

TEST_F(GLViewLoop, StartUpRunsInItsFixedOrderAndShutdownFollowsTheScene)
{
    const auto child = test::runInFreshProcess([] {
        auto view = TestView::New({"{randomnumberseedsource=42abc}"});
        std::cout << "rand=" << std::rand() << "\n";
        view.reset();
        std::srand(42);
        std::cout << "rand after srand(42)=" << std::rand() << "\n";
        return 0;
    });
    const std::string& out = child.output;
    // Each piece is searched for from the end of the previous match, so the test checks the order
    // of the lines but not that they are adjacent.
    const char* inOrder[] = {
        "ManagerEnvironmentConfiguration::ManagerEnvironmentConfiguration()...\n",
        " not found! Not populating from file.\n",
        "Inserted randomnumberseedsource=42abc\n",
        "'width' = '1280'\n\n",
        "ManagerGLView::ManagerGLView()...\n",
        "ManagerWindowing::ManagerWindowing()...\n",
        "Initialized ManagerWindowing...\n",
        " ManagerOpenGLState:: ManagerOpenGLState()...\n",
        "\nGL Major Version is 1, ignoring state query to avoid glew null pointers...\n",
        "Seeding ManagerRandomNumber with user specified seed (unsigned int) of 42\n",
        "Initialized ManagerOpenGLState...\n",
        "ManagerShader::init()...\n",
        "Initialized ManagerShader...\n",
        "Kelm::ManagerWindowing::windowExists is false\n",
        "Finished Drawing ManagerWindows::drawLoadingScreen()...\n",
        "Initialized ManagerLight...\n",
        "Initialized ManagerFrameCapture...\n",
        "Kelm ManagerDeviceInput could not find a Joystick... Continuing Normally...\n",
        "Initialized ManagerDeviceInput...\n",
        "ManagerTex::ManagerTex()...\n",
        "Initialized ManagerTex:...\n",
        "Initialized ManagerSDLTime...\n",
        " >  ...---<<< The Kelmforge Engine >>>---...\n",
        " > Engine Build: ",
        "Initialized NetMessageServer...\n",
        "Now invoking module's loadMap()...\n",
        "Returned from module's loadMap()...\n",
        "All models in worldLst are non nullptr...\n",
        "Initialized ODE Physics Engine Instance...\n",
        "Completed WO initCallbacks...\n",
        "Successfully returning from GLView::init()...\n",
        "Kelm::ManagerWindowing::windowExists is false\n",
        "Kelm ManagerDeviceInput shutting down...\n",
    };
    std::size_t at = 0;
    for (const char* piece : inOrder)
    {
        const auto found = out.find(piece, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: '" << piece << "'\n" << out;
        at = found + std::string(piece).size();
    }
    // The seed is the number the leading digits make, and it seeds the C library's generator.
    const auto first = out.find("rand=");
    const auto again = out.find("rand after srand(42)=");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(again, std::string::npos);
    // The offsets 5 and 21 are the lengths of "rand=" and "rand after srand(42)=", so the two
    // values after them are compared.
    EXPECT_EQ(out.substr(first + 5, out.find('\n', first) - first - 5),
              out.substr(again + 21, out.find('\n', again) - again - 21));
}

TEST(ManagerGLViewHolder, NullViewAbortsAtInit)
{
    const auto child = test::runInFreshProcess([] {
        ManagerGLView::init(nullptr);
        return 0;
    });
    // The child is expected to end by abort, reported as 128 plus the signal number, after
    // printing its message.
    EXPECT_EQ(child.exitStatus, 128 + SIGABRT);
    EXPECT_NE(child.output.find(": ManagerGLView::init()...\nUser must pass a valid GLView* into this manager\n"
                                "Press ENTER to exit...\n"),
              std::string::npos)
        << child.output;
}

// Reading the holder before any view has been given to init aborts the process as well.
TEST(ManagerGLViewHolder, ReadingBeforeAnyViewAborts)
{
    const auto child = test::runInFreshProcess([] {
        (void)ManagerGLView::getGLView();
        return 0;
    });
    EXPECT_EQ(child.exitStatus, 128 + SIGABRT);
    EXPECT_NE(child.output.find(": ManagerGLView::glView is nullptr! Not initialized yet!\n"), std::string::npos)
        << child.output;
}

} // namespace
} // namespace Kelm
