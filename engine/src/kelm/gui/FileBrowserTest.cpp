/*
 * These tests drive FileBrowser through a headless ImGui. Each test installs a draw callback,
 * advances frames, then finds rows and buttons by position and ID inside the modal window and its
 * "##entries" child. The fixture builds a scratch folder holding alpha/ and beta/ directories,
 * b.dxf, a.DXF, notes.txt and beta/inner.dxf. That lets row indices check the listing order,
 * case-insensitive filtering and entering a directory. Each test then acts through clicks, double
 * clicks, typed text and keys, and reads back the browser's selection, current directory and open
 * state.
 */
#include "gui/FileBrowser.h"

#include "core/KelmTestSupport.h"
#include "core/ScratchDirectory.h"
#include "gui/ImGuiTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace Kelm
{
namespace
{

namespace fs = std::filesystem;

// A folder with two directories and files of several extensions.
class FileBrowserWidget : public ::testing::Test
{
protected:
    // The scratch path of an empty name can end in a separator, which lexically_normal keeps.
    FileBrowserWidget() : scratch("kelm_file_browser"), root(fs::path(scratch.path("")).lexically_normal())
    {
        // A path ending in a separator has an empty file name; parent_path drops it, so root /
        // "beta" compares equal to what GetPwd returns.
        if (!root.has_filename())
            root = root.parent_path();
        // Making beta before alpha means the alphabetical listing the tests expect cannot come
        // from creation order.
        fs::create_directories(root / "beta");
        fs::create_directories(root / "alpha");
        // a.DXF checks that filters ignore case, notes.txt is what ".dxf" keeps out, and inner.dxf
        // only appears after entering beta. Unfiltered rows are .., alpha/, beta/, a.DXF, b.dxf,
        // notes.txt, so row 3 is a.DXF and row 4 is b.dxf.
        for (const char* name : {"b.dxf", "a.DXF", "notes.txt", "beta/inner.dxf"})
            std::ofstream(root / name) << "x";
    }

    // The browser's window and its listing after the frames so far.
    ImGuiWindow* modal() const { return test::HeadlessImGui::window(title); }
    ImGuiWindow* listing() const { return test::HeadlessImGui::childWindow(modal(), "##entries"); }
    ImVec2 row(int index) const { return test::HeadlessImGui::rowCentre(listing(), index); }
    ImGuiID rowId(const std::string& label) const { return test::HeadlessImGui::itemId(listing(), label); }
    ImGuiID buttonId(const std::string& label) const { return test::HeadlessImGui::itemId(modal(), label); }
    // OK and Cancel sit on the browser's last line, the tool bar on its second.
    void clickFooter(const std::string& label)
    {
        // A failed ASSERT here returns only from this helper, so the test itself goes on.
        ASSERT_TRUE(gui.clickOnLine(modal(), test::HeadlessImGui::lastLine(modal()), buttonId(label))) << label;
    }
    float toolbarLine() const
    {
        // The tool bar is the browser's second line: one frame height with spacing below the
        // first.
        return test::HeadlessImGui::firstLine(modal()) + ImGui::GetFrameHeightWithSpacing();
    }

    // A browser kept across frames, opened in the first frame.
    void start(int flags, const std::vector<std::string>& filters = {})
    {
        // Calling start again destroys the previous browser, and the fresh draw callback below
        // resets the opened flag.
        browser = std::make_unique<FileBrowser>(flags, root);
        browser->SetTypeFilters(filters);
        bool opened = false;
        // opened is captured by value in a mutable lambda, so Open is called only in the first
        // frame this callback runs.
        gui.draw = [this, opened]() mutable {
            if (!opened)
                browser->Open();
            opened = true;
            browser->Display(toolbar);
        };
        // Two frames let the popup opened in the first one be laid out with its listing before the
        // window lookups.
        gui.frames(2);
        ASSERT_NE(modal(), nullptr);
        ASSERT_NE(listing(), nullptr);
    }

    testing::ScratchDirectory scratch;
    fs::path root;
    const std::string title = "file browser";
    test::HeadlessImGui gui;
    std::unique_ptr<FileBrowser> browser;
    FileBrowser::ToolbarCallable toolbar;
};

TEST_F(FileBrowserWidget, ListsParentThenDirectoriesThenFilteredFilesByName)
{
    // ASSERT_NO_FATAL_FAILURE stops the test when an ASSERT inside start failed, which start alone
    // cannot do.
    ASSERT_NO_FATAL_FAILURE(start(0, {".dxf"}));
    const char* expected[] = {"..", "alpha/", "beta/", "a.DXF", "b.dxf"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gui.hoveredAt(row(i)), rowId(expected[i])) << expected[i];
    // notes.txt does not pass the filter: nothing below b.dxf.
    EXPECT_EQ(gui.hoveredAt(row(5)), 0u);
}

TEST_F(FileBrowserWidget, ChoosingADirectoryListsItsFilesDisabled)
{
    ASSERT_NO_FATAL_FAILURE(start(FileBrowserFlags_SelectDirectory));
    EXPECT_EQ(gui.hoveredAt(row(2)), rowId("beta/"));
    // With SelectDirectory, files are drawn but hover gives no item, so they cannot be chosen.
    EXPECT_EQ(gui.hoveredAt(row(3)), 0u); // a.DXF, shown but not choosable
    gui.click(row(2));
    clickFooter("OK");
    ASSERT_TRUE(browser->HasSelected());
    EXPECT_EQ(browser->GetSelected(), root / "beta");
    EXPECT_FALSE(browser->IsOpened());
}

TEST_F(FileBrowserWidget, ClickAndOkSelectsAFileAndClosesTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    // A single click only highlights an entry; the choice waits for OK.
    gui.click(row(4)); // b.dxf
    EXPECT_FALSE(browser->HasSelected());
    clickFooter("OK");
    ASSERT_TRUE(browser->HasSelected());
    EXPECT_EQ(browser->GetSelected(), root / "b.dxf");
    EXPECT_FALSE(browser->IsOpened());
    browser->ClearSelected();
    EXPECT_FALSE(browser->HasSelected());
    EXPECT_EQ(browser->GetSelected(), fs::path());
}

TEST_F(FileBrowserWidget, DoubleClicksEnterDirectoriesAndPickFiles)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    gui.doubleClick(row(2)); // beta/
    EXPECT_EQ(browser->GetPwd(), root / "beta");
    gui.pause();
    // Inside beta the listing is .. then inner.dxf, so the file sits at row 1.
    EXPECT_EQ(gui.hoveredAt(row(1)), rowId("inner.dxf"));
    gui.doubleClick(row(1));
    EXPECT_EQ(browser->GetSelected(), root / "beta" / "inner.dxf");
    EXPECT_FALSE(browser->IsOpened());
}

TEST_F(FileBrowserWidget, CancelAndEscapeCloseWithoutAChoiceEscapeOnlyWithItsFlag)
{
    ASSERT_NO_FATAL_FAILURE(start(0));
    gui.click(row(4));
    clickFooter("Cancel");
    EXPECT_FALSE(browser->IsOpened());
    EXPECT_FALSE(browser->HasSelected());

    // A new start replaces browser and callback, so each block below tests a fresh browser.
    ASSERT_NO_FATAL_FAILURE(start(0));
    gui.pressKey(ImGuiKey_Escape);
    EXPECT_TRUE(browser->IsOpened());

    ASSERT_NO_FATAL_FAILURE(start(FileBrowserFlags_CloseOnEsc));
    gui.pressKey(ImGuiKey_Escape);
    EXPECT_FALSE(browser->IsOpened());
    EXPECT_FALSE(browser->HasSelected());
}

TEST_F(FileBrowserWidget, ANewNameConfirmedWithEnterNeedsBothFlags)
{
    ASSERT_NO_FATAL_FAILURE(start(FileBrowserFlags_EnterNewFilename));
    // The name field has keyboard focus from the start, so typed text lands there.
    gui.type("new.dxf");
    gui.pressKey(ImGuiKey_Enter);
    EXPECT_TRUE(browser->IsOpened());
    EXPECT_FALSE(browser->HasSelected());

    ASSERT_NO_FATAL_FAILURE(start(FileBrowserFlags_EnterNewFilename | FileBrowserFlags_ConfirmOnEnter));
    gui.type("new.dxf");
    gui.pressKey(ImGuiKey_Enter);
    EXPECT_EQ(browser->GetSelected(), root / "new.dxf");
    // Choosing a new name does not create the file.
    EXPECT_FALSE(fs::exists(root / "new.dxf"));

    // Without the new-name flag, only an existing file confirms.
    ASSERT_NO_FATAL_FAILURE(start(FileBrowserFlags_ConfirmOnEnter));
    // The name field is empty and new names are not allowed, so Enter confirms nothing.
    gui.pressKey(ImGuiKey_Enter);
    EXPECT_TRUE(browser->IsOpened());
    // Clicking a.DXF fills the name field with an existing file, which Enter then confirms.
    gui.click(row(3));
    gui.pressKey(ImGuiKey_Enter);
    EXPECT_EQ(browser->GetSelected(), root / "a.DXF");
}

TEST_F(FileBrowserWidget, EditablePathTakesATypedDirectoryAndRefusesOthers)
{
    ASSERT_NO_FATAL_FAILURE(start(FileBrowserFlags_EditablePathInput));
    // The path field is the window's first line: 20 px in from its left edge and half a frame
    // height down.
    const ImVec2 pathField(modal()->DC.CursorStartPos.x + 20, modal()->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2);
    gui.click(pathField);
    gui.pressKey(ImGuiKey_A, true);
    gui.type((root / "beta").string());
    gui.pressKey(ImGuiKey_Enter);
    EXPECT_EQ(browser->GetPwd(), root / "beta");

    gui.pause();
    gui.click(pathField);
    gui.pressKey(ImGuiKey_A, true);
    gui.type((root / "missing").string());
    // The refused path's message is captured, and the directory stays at beta.
    const std::string out = test::captured([&] { gui.pressKey(ImGuiKey_Enter); });
    EXPECT_EQ(browser->GetPwd(), root / "beta");
    EXPECT_NE(out.find("FileBrowser: cannot go to '" + (root / "missing").string() + "'"), std::string::npos) << out;
}

TEST_F(FileBrowserWidget, NewDirectoryButtonMakesADirectoryAndTheToolbarCallableFollowsIt)
{
    ImGuiID itemBeforeCallable = 0;
    ImVec2 showButton;
    toolbar = [&]() -> std::optional<fs::path> {
        // The item drawn just before the callable must be the New directory button, checked below.
        itemBeforeCallable = ImGui::GetItemID();
        const bool pressed = ImGui::Button("Show");
        // The Show button's centre is recorded every frame for the later click.
        showButton = ImVec2((ImGui::GetItemRectMin().x + ImGui::GetItemRectMax().x) / 2,
                            (ImGui::GetItemRectMin().y + ImGui::GetItemRectMax().y) / 2);
        return pressed ? std::optional(root / "beta" / "inner.dxf") : std::nullopt;
    };
    ASSERT_NO_FATAL_FAILURE(start(FileBrowserFlags_CreateNewDir));
    EXPECT_EQ(itemBeforeCallable, buttonId("New directory"));

    ASSERT_TRUE(gui.clickOnLine(modal(), toolbarLine(), buttonId("New directory")));
    gui.frame(); // the name field takes the keyboard one frame after the popup appears
    gui.type("gamma");
    gui.pressKey(ImGuiKey_Enter);
    EXPECT_TRUE(fs::is_directory(root / "gamma"));
    // gamma/ sorts after alpha/ and beta/, so it takes row 3.
    EXPECT_EQ(gui.hoveredAt(row(3)), rowId("gamma/"));

    // A path from the callable: its parent is shown and its name is the choice.
    gui.click(showButton);
    // Showing root/beta/inner.dxf makes its parent the current directory and puts inner.dxf in the
    // name field, which OK then confirms.
    EXPECT_EQ(browser->GetPwd(), root / "beta");
    clickFooter("OK");
    EXPECT_EQ(browser->GetSelected(), root / "beta" / "inner.dxf");
}

TEST_F(FileBrowserWidget, ABrowserMadeAnewEveryFrameStaysOpenAndPicks)
{
    bool openNow = true;
    bool open = false;
    std::optional<fs::path> picked;
    gui.draw = [&] {
        // The browser lives for one frame only, so its open state can only come from ImGui's popup
        // stack.
        FileBrowser perFrame(0, root);
        perFrame.SetTypeFilters({".dxf"});
        if (openNow)
            perFrame.Open();
        openNow = false;
        perFrame.Display();
        if (perFrame.HasSelected())
            picked = perFrame.GetSelected();
        open = perFrame.IsOpened();
    };
    // Three frames check that the popup survives the browser being rebuilt.
    gui.frames(3);
    ASSERT_NE(modal(), nullptr);
    EXPECT_TRUE(open);
    // With the ".dxf" filter, row 4 is b.dxf.
    gui.doubleClick(row(4));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, root / "b.dxf");
    // One more frame shows that the popup closed by the pick stays closed for the next rebuilt
    // browser.
    gui.frame();
    EXPECT_FALSE(open);
}

// Two browsers of one title, each drawn every frame inside its own window, as the engine's dialog
// and an application window's browser are: only the one opened shows, listing the folder once,
// and a file written while it is open is listed in the next frame.
TEST_F(FileBrowserWidget, BrowsersOfOneTitleInTwoWindowsAreApartAndListWhatIsWrittenWhileOpen)
{
    std::unique_ptr<FileBrowser> inFirst;
    std::unique_ptr<FileBrowser> inSecond;
    bool openSecond = false;
    gui.draw = [&] {
        // Both browsers share the default title and differ only by the window they are drawn in.
        for (auto [name, kept] : {std::pair{"first", &inFirst}, std::pair{"second", &inSecond}})
        {
            ImGui::Begin(name);
            if (!*kept)
            {
                *kept = std::make_unique<FileBrowser>(0, root);
                (*kept)->SetTypeFilters({".dxf"});
            }
            // Only the second browser is opened, and only in the frame after openSecond is set.
            if (openSecond && kept == &inSecond)
                (*kept)->Open();
            (*kept)->Display();
            ImGui::End();
        }
        // Resetting here keeps Open from being called again in later frames.
        openSecond = false;
    };
    // One frame with both closed comes before any opening.
    gui.frame();
    openSecond = true;
    gui.frames(2);
    EXPECT_FALSE(inFirst->IsOpened());
    ASSERT_TRUE(inSecond->IsOpened());
    ASSERT_NE(modal(), nullptr);
    // "..", alpha/, beta/, a.DXF, b.dxf, each once.
    const char* expected[] = {"..", "alpha/", "beta/", "a.DXF", "b.dxf"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(gui.hoveredAt(row(i)), rowId(expected[i])) << expected[i];
    // Row 5 is empty: the entries appear once even though two browsers of this title are drawn.
    EXPECT_EQ(gui.hoveredAt(row(5)), 0u) << "listed once";

    // The file is written while the browser is open; the listing is read every frame, so it shows
    // in the next one.
    std::ofstream(root / "c.dxf") << "x";
    gui.frame();
    // c.dxf sorts after b.dxf, so it takes row 5.
    EXPECT_EQ(gui.hoveredAt(row(5)), rowId("c.dxf"));
    EXPECT_EQ(gui.hoveredAt(row(6)), 0u);
}

TEST_F(FileBrowserWidget, SetPwdRefusesWhatIsNotADirectory)
{
    FileBrowser alone(0, root);
    for (const fs::path& bad : {root / "b.dxf", root / "nothing here"})
    {
        // Each refusal leaves the current directory at root and prints the path with a reason.
        const std::string out = test::captured([&] { EXPECT_FALSE(alone.SetPwd(bad)); });
        EXPECT_EQ(alone.GetPwd(), root);
        EXPECT_NE(out.find("FileBrowser: cannot go to '" + bad.string() + "': "), std::string::npos) << out;
    }
    // A path with ".." and a trailing separator is accepted and compares equal to the plain root /
    // "alpha".
    EXPECT_TRUE(alone.SetPwd(root / "beta" / ".." / "alpha" / ""));
    EXPECT_EQ(alone.GetPwd(), root / "alpha");
}

} // namespace
} // namespace Kelm
