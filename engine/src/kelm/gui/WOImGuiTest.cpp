#include "gui/WOImGui.h"

#include "camera/CameraStandardEZNav.h"
#include "core/EngineViewTestSupport.h"
#include "core/KelmGLTestSupport.h"
#include "core/KelmTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/SceneTestSupport.h"
#include "core/ScreenshotTestSupport.h"
#include "core/StdoutToStderr.h"
#include "gui/WOGUIRoot.h"
#include "scene/WorldContainer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace Kelm
{
namespace
{

namespace fs = std::filesystem;

// Counts the bright (text) pixels in a rectangle of a screenshot.
int brightPixels(const test::Screenshot& shot, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, shot.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, shot.width); ++x)
            count += shot.at(x, y)[0] > 200 && shot.at(x, y)[1] > 200 && shot.at(x, y)[2] > 200;
    return count;
}

// An ImGui colour as bytes over the black clear colour.
test::Rgb overBlack(const ImVec4& colour)
{
    return {int(colour.x * colour.w * 255 + 0.5f), int(colour.y * colour.w * 255 + 0.5f),
            int(colour.z * colour.w * 255 + 0.5f)};
}

// The first and last columns with a bright pixel in a rectangle; (-1, -1) without one.
std::pair<int, int> brightColumns(const test::Screenshot& shot, int x0, int y0, int x1, int y1)
{
    std::pair<int, int> span{-1, -1};
    for (int x = std::max(x0, 0); x < std::min(x1, shot.width); ++x)
        if (brightPixels(shot, x, y0, x + 1, y1) > 0)
            span = {span.first < 0 ? x : span.first, x};
    return span;
}

bool near(const test::Rgb& a, const test::Rgb& b, int tolerance = 2)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance)
            return false;
    return true;
}

struct MenuRect
{
    int x0, y0, x1, y1;
};

class GUIOverlay : public test::InScratchWorkDirectory
{
protected:
    GUIOverlay() : InScratchWorkDirectory("kelm_gui_overlay") {}
    void SetUp() override
    {
        if (!test::haveDisplay())
            GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
        // Each of the paths makes its own context: the driver stays mapped between them, so that
        // the leak checker can name what it leaves behind.
        test::keepMesaDriverLoaded();
        InScratchWorkDirectory::SetUp();
    }

    // A 640 x 400 window on the path with a GUI object pushed into its world container.
    void start(const std::string& version, const std::string& profile = "compatibility")
    {
        view = test::EngineTestView::New({"{minmillisecperframe=0}", "{SDL_GL_MULTISAMPLESAMPLES=0}", "{width=640}",
                                          "{height=400}", "{glContextVersion=" + version + "}",
                                          "{glContextProfile=" + profile + "}", "{showfps=0}"});
        ASSERT_TRUE(ManagerWindowing::windowExists());
        creation = test::captured([this] {
            gui = WOImGui::New();
            gui->subscribe_drawImGuiWidget([this] {
                ++widgetCalls;
                ImGui::Text("widget line");
            });
            gui->subscribe_onResize([this](int w, int h) { resizes.push_back({w, h}); });
            view->getWorldContainer()->push_back(gui);
        });
        ASSERT_TRUE(test::prepareWindowForScreenshots(ManagerWindowing::getWindow()));
    }

    MenuRect menu() const
    {
        ImGui::SetCurrentContext(gui->getImGuiContext());
        const ImGuiWindow* window = ImGui::FindWindowByName("Menu");
        EXPECT_NE(window, nullptr);
        return {int(window->Pos.x), int(window->Pos.y), int(window->Pos.x + window->Size.x),
                int(window->Pos.y + window->Size.y)};
    }

    void pushEvent(SDL_Event event) { SDL_PushEvent(&event); }

    std::unique_ptr<test::EngineTestView> view;
    WOImGui* gui = nullptr;
    std::string creation;
    int widgetCalls = 0;
    std::vector<std::pair<int, int>> resizes;
};

TEST_F(GUIOverlay, MenuWithItsFrameRateLineOverTheRootsBlackOnBothPaths)
{
    const std::pair<const char*, const char*> paths[] = {
        {test::glPaths[0], "compatibility"}, {test::glPaths[1], "compatibility"}, {test::glPaths[1], "core"}};
    for (const auto& [version, profile] : paths)
    {
        SCOPED_TRACE(version + std::string(" ") + profile);
        ASSERT_NO_FATAL_FAILURE(start(version, profile));
        EXPECT_NE(creation.find("Creating GUI Root\nGUI Root created\n"
                                "Created rootGUI and set sole instance of WOImGuiAbstract...\n"),
                  std::string::npos)
            << creation;
        ImGui::SetCurrentContext(gui->getImGuiContext());
        EXPECT_STREQ(ImGui::GetIO().BackendRendererName,
                     std::string(version) == "2.1" ? "imgui_impl_opengl2" : "imgui_impl_opengl3");
        EXPECT_NE(gui->getMainFont(), nullptr);

        (void)view->runFrames(4);
        EXPECT_EQ(widgetCalls, 4);
        const auto shot = test::screenshotWindow(ManagerWindowing::getWindow());
        ASSERT_TRUE(shot.has_value());
        const MenuRect m = menu();
        ASSERT_GT(m.x1 - m.x0, 100);
        ASSERT_LT(m.x1, shot->width);
        ASSERT_LT(m.y1, shot->height);
        const ImGuiStyle& style = ImGui::GetStyle();
        // Outside the window: the root's clear colour.
        EXPECT_EQ(shot->at(shot->width - 3, shot->height - 3), (test::Rgb{0, 0, 0}));
        // The title bar in an ImGui title colour, with the title's letters in it.
        const test::Rgb title = shot->at(m.x1 - 6, m.y0 + 4);
        EXPECT_TRUE(near(title, overBlack(style.Colors[ImGuiCol_TitleBgActive])) ||
                    near(title, overBlack(style.Colors[ImGuiCol_TitleBg])))
            << title[0] << "," << title[1] << "," << title[2];
        const int titleHeight = int(ImGui::GetFontSize() + style.FramePadding.y * 2);
        EXPECT_GT(brightPixels(*shot, m.x0, m.y0, m.x1, m.y0 + titleHeight), 20);
        // Right of the collapse arrow, the letters cover the ink of "Menu" in the GUI's font.
        const ImFont* font = ImGui::GetFont();
        const float textLeft = float(m.x0) + style.FramePadding.x + ImGui::GetFontSize() + style.ItemInnerSpacing.x;
        const float inkLeft = textLeft + font->FindGlyph('M')->X0;
        const float inkRight = textLeft + ImGui::CalcTextSize("Men").x + font->FindGlyph('u')->X1;
        const auto [first, last] = brightColumns(*shot, int(textLeft) - 1, m.y0, m.x1, m.y0 + titleHeight);
        EXPECT_NEAR(first, inkLeft, 2.5); // faint anti-aliased edges are not counted
        EXPECT_NEAR(last + 1, inkRight, 2.5);
        // The window's own background below the last line.
        EXPECT_TRUE(near(shot->at(m.x0 + 3, m.y1 - 3), overBlack(style.Colors[ImGuiCol_WindowBg])));
        // The frame-rate line is the window's last line of text, under the widget's.
        const int lastLineTop = m.y1 - int(style.WindowPadding.y + ImGui::GetFontSize()) - 1;
        EXPECT_GT(brightPixels(*shot, m.x0, lastLineTop, m.x1, m.y1 - int(style.WindowPadding.y) + 1), 40);
        EXPECT_GT(brightPixels(*shot, m.x0, m.y0 + titleHeight, m.x1, lastLineTop - 4), 20);

        test::deleteQuietly(view);
        std::ifstream ini("imgui.ini");
        std::stringstream text;
        text << ini.rdbuf();
        EXPECT_NE(text.str().find("[Window][Menu]"), std::string::npos) << text.str();
        fs::remove("imgui.ini");
        widgetCalls = 0;
    }
}

TEST_F(GUIOverlay, EventsOverTheMenuStayWithTheGUIAndAResizeReachesTheView)
{
    ASSERT_NO_FATAL_FAILURE(start("3.3"));
    // Other windowed tests open theirs centred on the shared screen, and some of them move the
    // pointer: this window goes to the top right corner, and the pointer is put back every frame.
    SDL_Window* window = ManagerWindowing::getWindow();
    SDL_DisplayMode display{};
    SDL_GetCurrentDisplayMode(0, &display);
    SDL_SetWindowPosition(window, display.w - 640, 0);
    SDL_RaiseWindow(window);
    MenuRect m{};
    const auto click = [this](int x, int y) {
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = x;
        down.button.y = y;
        pushEvent(down);
        SDL_Event up = down;
        up.type = SDL_MOUSEBUTTONUP;
        pushEvent(up);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = x;
        motion.motion.y = y;
        pushEvent(motion);
    };
    // One run of the loop, steered frame by frame; the back end reads the pointer at each frame,
    // and the events pushed in one frame meet the capture state of that frame's drawing.
    view->onFrame = [&](test::EngineTestView& v) {
        if (v.frames == 2)
            m = menu();
        const int f = v.frames;
        if (f < 2)
            return;
        const bool overMenu = f < 8 || f >= 15;
        if (overMenu)
            SDL_WarpMouseInWindow(window, (m.x0 + m.x1) / 2, (m.y0 + m.y1) / 2);
        else
            SDL_WarpMouseInWindow(window, 630, 390);
        switch (f)
        {
        case 6: std::cout << "<<over>>\n"; click((m.x0 + m.x1) / 2, (m.y0 + m.y1) / 2); break;
        case 13:
        {
            std::cout << "<<beside>>\n";
            click(630, 390);
            SDL_Event joystick{};
            joystick.type = SDL_JOYBUTTONDOWN;
            pushEvent(joystick);
            break;
        }
        case 19:
        {
            std::cout << "<<resize>>\n";
            SDL_Event resized{};
            resized.type = SDL_WINDOWEVENT;
            resized.window.event = SDL_WINDOWEVENT_RESIZED;
            resized.window.data1 = 620;
            resized.window.data2 = 380;
            pushEvent(resized);
            break;
        }
        case 21: v.kelmShutdownEngine(); break;
        default: break;
        }
    };
    ::testing::internal::CaptureStdout();
    (void)view->runMainLoop();
    const std::string out = ::testing::internal::GetCapturedStdout();
    const auto over = out.find("<<over>>");
    const auto beside = out.find("<<beside>>");
    const auto resize = out.find("<<resize>>");
    ASSERT_TRUE(over < beside && beside < resize && resize != std::string::npos) << out;
    const std::string overPart = out.substr(over, beside - over);
    const std::string besidePart = out.substr(beside, resize - beside);
    const std::string resizePart = out.substr(resize);
    EXPECT_EQ(overPart.find("SDL_MOUSEBUTTON"), std::string::npos) << overPart;
    EXPECT_NE(besidePart.find("SDL_MOUSEBUTTONDOWN...\nSDL_MOUSEBUTTONUP...\n"), std::string::npos) << besidePart;
    // An event ImGui has no use for is reported and, away from the GUI, reaches the view; motion
    // and releases are read by polling and never reported.
    EXPECT_NE(besidePart.find("WOImGuiAbstract: DID NOT HANDLE EVENT\nGLView::onJoyButtonDown"), std::string::npos)
        << besidePart;
    EXPECT_EQ(out.find("DID NOT HANDLE EVENT"), out.rfind("DID NOT HANDLE EVENT")) << out;
    // Over the GUI again, a resize still reaches the view, and through the root the GUI.
    EXPECT_NE(resizePart.find("SDL_WINDOWEVENT_RESIZED:...\n"), std::string::npos) << resizePart;
    EXPECT_NE(resizePart.find("Resized window to 620 x 380\n"), std::string::npos) << resizePart;
    ASSERT_FALSE(resizes.empty());
    EXPECT_EQ(resizes.back(), (std::pair{620, 380}));
    test::deleteQuietly(view);
}

TEST_F(GUIOverlay, AnInvisibleGUIStartsNoFrameAndDrawsNothing)
{
    ASSERT_NO_FATAL_FAILURE(start("2.1"));
    gui->isVisible = false;
    (void)view->runFrames(3);
    EXPECT_EQ(widgetCalls, 0);
    const auto shot = test::screenshotWindow(ManagerWindowing::getWindow());
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(brightPixels(*shot, 0, 0, shot->width, shot->height), 0);
    ImGui::SetCurrentContext(gui->getImGuiContext());
    EXPECT_EQ(ImGui::GetFrameCount(), 0);
    test::deleteQuietly(view);
}

TEST(GUIRoot, ASecondGUIObjectEndsTheProgram)
{
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            WOGUIRoot* root = WOGUIRoot::New();
            root->setWOImGui(test::TestGUI::New());
            root->setWOImGui(test::TestGUI::New());
        },
        "ERROR: .*WOGUIRoot.cpp.*: ERROR: Much like,\n\"The Highlander\", there can be only one WOImGui instance per "
        "module...\n");
}

TEST(GUIRoot, ANonNullParentEndsTheProgram)
{
    EXPECT_DEATH(
        {
            testing::sendStdoutToStderr();
            WO* parent = WO::New();
            (void)WOImGui::New(parent);
        },
        "ERROR: When creating a WOImGui, just say WOImGui::New\\(\\); // no need to\npass a non-null parent pointer");
}

TEST(GUIRoot, LooksThroughAnOrthographicCameraOverTheUnitSquare)
{
    std::unique_ptr<WOGUIRoot, void (*)(WOGUIRoot*)> root(WOGUIRoot::New(),
                                                          [](WOGUIRoot* r) { delete static_cast<IFace*>(r); });
    EXPECT_EQ(root->getLabel(), "WOGuiRoot");
    EXPECT_EQ(root->renderOrderClass, 4);
    root->onResize(10, 20); // without a GUI object there is nothing to tell
    const auto& camera = root->getRootCamera();
    EXPECT_EQ(camera.getCameraProjectionType(), Camera::pmptORTHOGRAPHIC);
    const Vector extents = camera.getCameraOrthographicFrustumExtents();
    EXPECT_FLOAT_EQ(extents.x, 2.0f); // far 1 - near -1
    EXPECT_FLOAT_EQ(extents.y, 1.0f);
    EXPECT_FLOAT_EQ(extents.z, 1.0f);
}

} // namespace
} // namespace Kelm
