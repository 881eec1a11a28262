/*
 * Checks, once for each GL path, that a first start with no saved layout shows every window's
 * title and contents in a 1280 by 720 window. The frame callback sets the cursor read-out's text
 * on frame 2. On frame 8 it shuts the engine down, takes a screenshot and reads its text back into
 * the optionals and strings declared below. The assertions run only after the view has run and
 * been deleted, on what the callback stored.
 */
#include "core/KelmTestSupport.h"
#include "core/ManagerWindowing.h"
#include "core/ScreenshotTestSupport.h"
#include "gui/ScreenTextTestSupport.h"
#include "gui/WOImGuiOrtho.h"
#include "view/VuTovkTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace Kelm
{
namespace
{

// A first start (no imgui.ini) with the menu, the lab window, the glide-slope window and the cursor
// read-out all shown in a window of the default size. The read-out opens while its text is still
// empty, as it does before the mouse moves; the text comes a frame later.
class AppWindowLayoutView : public test::InScratchWorkDirectory, public ::testing::WithParamInterface<const char*>
{
protected:
    AppWindowLayoutView() : InScratchWorkDirectory("varlo_window_layout") {}
};

TEST_P(AppWindowLayoutView, EveryWindowShowsItsTitleAndContentsFromAFreshStart)
{
    // Without a display no GL context can be made, so the test is skipped instead of failed.
    if (!test::haveDisplay())
        GTEST_SKIP() << "needs an X display (scripts/test provides Xvfb)";
    // Windows are placed only on first use, so an imgui.ini left in the scratch directory would
    // restore an earlier run's positions.
    ASSERT_FALSE(std::filesystem::exists("imgui.ini"));
    std::string startUp;
    // On failure startUp holds what was printed, and the assertion shows it.
    auto view = test::newBareScreenshotVuTovk(GetParam(), 1280, 720, {"{vugs=1}", "{varlo=1}"}, startUp);
    ASSERT_NE(view, nullptr) << startUp;
    test::FramedVuTovk& v = *view;

    const std::string readOut = "1234567 -890";
    std::optional<std::pair<int, int>> menuTitle, labTitle, glideSlopeTitle, cursorTitle, terrainTab, dxfTab;
    std::optional<std::pair<int, int>> frameRateLine, cursorLine;
    std::string frameRate, cursor;
    v.orthoWindowShown = true;
    v.onFrame = [&](test::FramedVuTovk&) {
        // By frame 2 the read-out has opened with empty text, so its size was fixed before any
        // text existed.
        if (v.frames == 2)
            v.orthoWindow->cursorText = "Cursor Position: " + readOut;
        if (v.frames != 8)
            return;
        // Shutdown is asked for first, so the run ends after this frame even when the screenshot
        // fails.
        v.kelmShutdownEngine();
        const auto shot = test::screenshotWindow(ManagerWindowing::getWindow());
        // A failed screenshot leaves every optional empty, so the checks below fail without
        // dereferencing anything.
        if (!shot)
            return;
        const test::ScreenText text;
        menuTitle = text.find(*shot, "Menu");
        labTitle = text.find(*shot, "Varlo");
        glideSlopeTitle = text.find(*shot, "VuGS");
        cursorTitle = text.find(*shot, "Cursor Position");
        terrainTab = text.find(*shot, "Terrain");
        dxfTab = text.find(*shot, "DXF Plotter");
        const std::string average = "Application average ";
        // The figures change from run to run, so 32 characters after the fixed prefix are read and
        // checked against a pattern.
        if ((frameRateLine = text.find(*shot, average)))
            frameRate = text.read(*shot, *frameRateLine, static_cast<int>(average.size()), 32);
        const std::string label = "Cursor Position: ";
        if ((cursorLine = text.find(*shot, label)))
            cursor = text.read(*shot, *cursorLine, static_cast<int>(label.size()), static_cast<int>(readOut.size()));
    };
    const std::string printed = test::runAndDelete(view);

    EXPECT_TRUE(menuTitle) << "the menu's title";
    EXPECT_TRUE(labTitle) << "the lab window's title";
    EXPECT_TRUE(glideSlopeTitle) << "the glide-slope window's title";
    EXPECT_TRUE(terrainTab) << "the glide-slope window's first tab";
    EXPECT_TRUE(dxfTab) << "the glide-slope window's second tab";
    // The pattern check below means nothing without the line, so this one stops the test.
    ASSERT_TRUE(frameRateLine) << "the menu's frame-rate line";
    // A match looks like "16.667 ms/frame (60.0 FPS)": three decimals of milliseconds, one of
    // frames per second.
    EXPECT_TRUE(std::regex_search(frameRate, std::regex(R"(^\d+\.\d{3} ms/frame \(\d+\.\d FPS\))"))) << frameRate;
    EXPECT_TRUE(cursorTitle) << "the read-out's title";
    ASSERT_TRUE(cursorLine) << "the read-out's text";
    // A read-out that is clipped or hidden gives other characters than readOut.
    EXPECT_EQ(cursor, readOut);
    // GL errors printed during the run fail the test even when every window showed.
    EXPECT_FALSE(test::hasGLErrorLines(printed)) << printed;
}

INSTANTIATE_TEST_SUITE_P(GLPaths, AppWindowLayoutView, ::testing::ValuesIn(test::glPaths));

} // namespace
} // namespace Kelm
