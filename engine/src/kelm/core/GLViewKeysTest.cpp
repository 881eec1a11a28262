#include "camera/Camera.h"
#include "core/BmpTestSupport.h"
#include "core/EngineViewTestSupport.h"
#include "core/GLView.h"
#include "core/KelmTestSupport.h"
#include "core/KeyboardTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "gl/KelmGLRenderer.h"
#include "scene/WO.h"
#include "scene/WorldList.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

namespace fs = std::filesystem;
using test::captured;
using test::keyDown;

// Counts the bounding-box toggles the view asks of its world.
class CountingWorldList : public WorldList
{
public:
    void toggleModelBoundingBoxDisplay() override { ++modelToggles; }
    void toggleModelMeshBoundingBoxDisplay() override { ++meshToggles; }
    int modelToggles = 0;
    int meshToggles = 0;
};

// Picks whatever the test sets, as the picking pass would have found it.
class PresetPickRenderer : public KelmGLRenderer
{
public:
    void pickAt(Camera*, WorldContainer*, SelectionQueryResult& result, int x, int y) override
    {
        result.selectedWO = picked;
        result.worldPoint = point;
        result.pixelX = static_cast<std::uint32_t>(x);
        result.pixelY = static_cast<std::uint32_t>(y);
    }
    WO* picked = nullptr;
    std::optional<Vector> point;
};

// A windowless view with a counting world and a renderer that picks what the test says.
class KeysView : public GLView
{
public:
    static std::unique_ptr<KeysView> New()
    {
        ::testing::internal::CaptureStdout();
        auto view = std::unique_ptr<KeysView>(new KeysView({"keys-test", "{createwindow=0}"}));
        view->init(9.807f, Vector(0, 0, -1), "Kelm.conf");
        delete view->renderer;
        view->picker = new PresetPickRenderer();
        view->renderer = view->picker;
        (void)::testing::internal::GetCapturedStdout();
        return view;
    }
    void loadMap() override
    {
        world = new CountingWorldList();
        worldLst = world;
        actorLst = new WorldList();
        extraLst = new WorldList();
    }

    CountingWorldList* world = nullptr;
    PresetPickRenderer* picker = nullptr;

private:
    explicit KeysView(const std::vector<std::string>& args) : GLView(args, "kelm.conf") {}
};

class GLViewKeys : public test::InScratchWorkDirectory
{
protected:
    GLViewKeys() : InScratchWorkDirectory("kelm_keys") {}
    void SetUp() override
    {
        InScratchWorkDirectory::SetUp();
        view = KeysView::New();
    }
    void TearDown() override
    {
        (void)captured([this] { view.reset(); });
        InScratchWorkDirectory::TearDown();
    }

    std::unique_ptr<KeysView> view;
};

// Looking along +y from (1, 2, 3): columns look (0, 1, 0), left (-1, 0, 0), normal (0, 0, 1).
Mat4 lookingAlongY()
{
    return Mat4({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}

TEST_F(GLViewKeys, F1PrintsTheCameraPoseAndTheCodeThatSetsIt)
{
    Camera* cam = view->getCamera();
    cam->setDisplayMatrix(lookingAlongY());
    cam->setPosition(Vector(1, 2, 3));
    const std::string rows[] = {"0.000000 -1.000000 0.000000 1.000000", "1.000000  0.000000 0.000000 2.000000",
                                "0.000000  0.000000 1.000000 3.000000", "0.000000  0.000000 0.000000 1.000000"};
    std::string table;
    std::string code = "auto m = Mat4T< float >::fromString( \n";
    for (const std::string& row : rows)
    {
        table += row + "\n";
        code += "\"" + row + "\\n\"" + (row == rows[3] ? ");" : "\n");
    }
    const std::string poseBlocks =
        "Cam Pos: (1.000000, 2.000000, 3.000000)  Look At Dir: (0.000000, 1.000000, 0.000000)\n"
        "Camera Pose:\n" +
        table + "\nCopy/Paste to set a camera's pose:\n" + code + "\n";
    EXPECT_EQ(captured([&] { view->onKeyDown(keyDown(SDLK_F1)); }), poseBlocks);

    // Left Shift adds the camera's information text.
    const test::HeldKeys shift({SDL_SCANCODE_LSHIFT});
    const std::string withShift = captured([&] { view->onKeyDown(keyDown(SDLK_F1)); });
    EXPECT_EQ(withShift, poseBlocks + cam->toString() + "\n");
    EXPECT_NE(withShift.find("Camera Info:\n", poseBlocks.size()), std::string::npos);
}

TEST_F(GLViewKeys, F2AndF3ToggleModelAndMeshBoundingBoxes)
{
    EXPECT_EQ(captured([&] { view->onKeyDown(keyDown(SDLK_F2)); }), "Toggled Bounding Boxes for all Models...\n");
    EXPECT_EQ(view->world->modelToggles, 1);
    EXPECT_EQ(view->world->meshToggles, 0);
    EXPECT_EQ(captured([&] { view->onKeyDown(keyDown(SDLK_F3)); }),
              "Toggled Bounding Boxes for all ModelMeshes...\n");
    EXPECT_EQ(view->world->modelToggles, 1);
    EXPECT_EQ(view->world->meshToggles, 1);
}

TEST_F(GLViewKeys, QueryThatPicksNothingPrintsNothingAndOneThatPicksPrintsTheReport)
{
    // A Ctrl-click on empty space: the camera asks for a query at the press position.
    view->picker->point = Vector(5, 5, 5);
    SDL_MouseButtonEvent click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button = SDL_BUTTON_LEFT;
    click.x = 31;
    click.y = 17;
    {
        const test::HeldKeys ctrl({SDL_SCANCODE_LCTRL});
        EXPECT_EQ(captured([&] { view->onMouseDown(click); }), "");
    }
    EXPECT_EQ(view->getLastSelectedWO(), nullptr);
    EXPECT_EQ(view->getLastSelectedPoint(), Vector(5, 5, 5));

    WO* wo = WO::New();
    view->getWorldContainer()->push_back(wo);
    view->picker->picked = wo;
    view->picker->point = Vector(2, 2, 3);
    const std::string printed = captured([&] { view->performSelectionQuery(4, 9, view->getCamera()); });
    EXPECT_EQ(view->getLastSelectedWO(), wo);
    ASSERT_EQ(view->getLastSelectedPoint(), Vector(2, 2, 3));
    SelectionQueryResult expected;
    expected.selectedWO = wo;
    expected.worldPoint = Vector(2, 2, 3);
    expected.pixelX = 4;
    expected.pixelY = 9;
    // The report's first line carries the query's own time.
    const auto firstLineEnd = printed.find('\n');
    ASSERT_NE(firstLineEnd, std::string::npos);
    EXPECT_EQ(printed.rfind("--- Selection Query Result performed at ", 0), 0u) << printed;
    const std::string report = expected.toString();
    EXPECT_EQ(printed.substr(firstLineEnd), report.substr(report.find('\n')) + "\n");
}

// Two blocks drawn by scissored clears, which both drawing paths have: red over the lower left
// quarter of the window, green over the upper right one.
class QuartersWO : public WO
{
public:
    static QuartersWO* New()
    {
        auto* wo = new QuartersWO();
        wo->onCreate();
        wo->useFrustumCulling = false;
        return wo;
    }
    void render(const Camera&) override
    {
        const int w = ManagerWindowing::getWindowWidth();
        const int h = ManagerWindowing::getWindowHeight();
        std::array<GLfloat, 4> clearColour{};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour.data());
        glEnable(GL_SCISSOR_TEST);
        fill(0, 0, w / 2, h / 2, red);
        fill(w / 2, h / 2, w - w / 2, h - h / 2, green);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);
    }

    static constexpr test::Rgb red = {200, 30, 10};
    static constexpr test::Rgb green = {20, 180, 60};

private:
    static void fill(int x, int y, int w, int h, const test::Rgb& c)
    {
        glScissor(x, y, w, h);
        glClearColor(static_cast<float>(c[0]) / 255, static_cast<float>(c[1]) / 255, static_cast<float>(c[2]) / 255, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

class GLViewScreenshots : public test::InScratchWorkDirectory
{
protected:
    GLViewScreenshots() : InScratchWorkDirectory("kelm_f11") {}
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        test::keepMesaDriverLoaded();
        InScratchWorkDirectory::SetUp();
    }

    // Passes of the main loop without its frame pacing: events, world update, frame. Their lines
    // (textures streamed in and the like) are kept out of the test's output.
    static void pump(test::EngineTestView& view, int frames = 1)
    {
        (void)captured([&] {
            for (int i = 0; i < frames; ++i)
            {
                dispatchQueuedEvents(view);
                view.updateWorld();
                view.getRenderer()->render(view.getCamera(), view.getWorldContainer());
            }
        });
    }

    static void dispatchQueuedEvents(test::EngineTestView& view)
    {
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
            (void)view.handleEvent(e);
    }

    // What pressing F11 prints, the key going through the event queue like a real one; then a frame.
    // Window events the X server sends meanwhile (the pointer entering the resized window) print
    // lines of their own, which are not the key's.
    static std::string pressF11(test::EngineTestView& view)
    {
        SDL_Event f11{};
        f11.type = SDL_KEYDOWN;
        f11.key.keysym.sym = SDLK_F11;
        EXPECT_EQ(SDL_PushEvent(&f11), 1) << SDL_GetError();
        std::string printed;
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0)
        {
            const std::string lines = captured([&] { (void)view.handleEvent(e); });
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11)
                printed += lines;
        }
        pump(view);
        return printed;
    }

    static std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

    // The file holds the window's image upright, pixel for pixel as the X server shows it, with the
    // drawn blocks in their own colours.
    static void expectFileShowsTheWindow(const std::string& name)
    {
        SCOPED_TRACE(name);
        const auto file = test::readBmp(name);
        ASSERT_TRUE(file.has_value());
        const auto shot = test::screenshotWindow(ManagerWindowing::getWindow());
        ASSERT_TRUE(shot.has_value());
        ASSERT_EQ(file->width(), shot->width);
        ASSERT_EQ(file->height(), shot->height);
        ASSERT_EQ(file->bytes.size(), 54 + file->rowBytes() * static_cast<std::size_t>(shot->height));
        int mismatches = 0;
        for (int y = 0; y < shot->height; ++y)
            for (int x = 0; x < shot->width; ++x)
                if (file->rgbFromTop(x, y) != shot->at(x, y) && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y;
        EXPECT_EQ(mismatches, 0);
        // X rows count from the top: the red block is at the bottom left, the green one at the top right.
        EXPECT_EQ(file->rgbFromTop(1, shot->height - 2), QuartersWO::red);
        EXPECT_EQ(file->rgbFromTop(shot->width - 2, 1), QuartersWO::green);
    }
};

TEST_F(GLViewScreenshots, F11WritesTheNextFreeNumberedFileWithTheWindowsPixelsOnBothPaths)
{
    for (const char* version : test::glPaths)
    {
        SCOPED_TRACE(version);
        std::string startUp;
        auto view = test::EngineTestView::New({"{SDL_GL_MULTISAMPLESAMPLES=0}", "{minmillisecperframe=0}",
                                               "{width=96}", "{height=64}",
                                               std::string("{glContextVersion=") + version + "}"},
                                              &startUp);
        ASSERT_TRUE(ManagerWindowing::windowExists()) << startUp;
        view->getWorldContainer()->push_back(QuartersWO::New());
        ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));
        pump(*view, 3);

        const fs::path workDirectory = fs::current_path();
        const fs::path here = fs::canonical(workDirectory) / version;
        fs::create_directory(here);
        fs::current_path(here);
        std::ofstream("00000.bmp") << "taken";
        std::ofstream("00002.bmp") << "taken";
        EXPECT_EQ(pressF11(*view), "Successfully Wrote: " + quoted(here / "00001.bmp") + "\n");
        expectFileShowsTheWindow("00001.bmp");
        EXPECT_EQ(pressF11(*view), "Successfully Wrote: " + quoted(here / "00003.bmp") + "\n");
        expectFileShowsTheWindow("00003.bmp");

        // 1281 pixels of 3 bytes make 3843, padded to 3844 in the file. The window system resizes
        // the window and reports it, as it does when the user drags the window's edge.
        SDL_SetWindowSize(ManagerWindowing::getWindow(), 1281, 64);
        SDL_Event resized{};
        resized.type = SDL_WINDOWEVENT;
        resized.window.event = SDL_WINDOWEVENT_RESIZED;
        resized.window.data1 = 1281;
        resized.window.data2 = 64;
        ASSERT_EQ(SDL_PushEvent(&resized), 1) << SDL_GetError();
        pump(*view, 3);
        ASSERT_EQ(ManagerWindowing::getWindowWidth(), 1281);
        EXPECT_EQ(pressF11(*view), "Successfully Wrote: " + quoted(here / "00004.bmp") + "\n");
        const auto wide = test::readBmp("00004.bmp");
        ASSERT_TRUE(wide.has_value());
        EXPECT_EQ(wide->width(), 1281);
        EXPECT_EQ((wide->bytes.size() - 54) / 64, 3844u);
        expectFileShowsTheWindow("00004.bmp");

        // Nothing can be made in a directory that has been removed; the program goes on.
        fs::create_directory("gone");
        fs::current_path("gone");
        fs::remove(here / "gone");
        EXPECT_EQ(pressF11(*view), "FAILED to write: \"00000.bmp\"\n");
        // Nor in a directory that refuses new files to every user, root included.
        fs::current_path("/proc");
        EXPECT_EQ(pressF11(*view), "FAILED to write: \"00000.bmp\"\n");
        fs::current_path(here);
        pump(*view, 2);
        EXPECT_EQ(pressF11(*view), "Successfully Wrote: " + quoted(here / "00005.bmp") + "\n");

        test::deleteQuietly(view);
        fs::current_path(workDirectory);
    }
}

TEST_F(GLViewScreenshots, F11ReportsANameThatCannotBeTestedAsAFailedWrite)
{
    std::string startUp;
    auto view = test::EngineTestView::New({"{SDL_GL_MULTISAMPLESAMPLES=0}", "{minmillisecperframe=0}",
                                           "{width=32}", "{height=32}"},
                                          &startUp);
    pump(*view);
    fs::create_symlink("00000.bmp", "00000.bmp");
    EXPECT_EQ(pressF11(*view), "FAILED to write: \"00000.bmp\"\n");
    pump(*view);
    test::deleteQuietly(view);
}

} // namespace
} // namespace Kelm
