/*
 * Runs KelmImGui_FileDialog inside a headless ImGui context, in a scratch working directory that
 * holds a "data" folder with a subfolder and three drawings. Each test drives whole frames with
 * simulated mouse and key input and finds list rows, buttons and popup entries by ImGui's hover
 * ID. It then checks what the dialog prints, which selections the draw function takes, and the
 * exact text of the cache file. Rows are counted from 0 in the listing, with ".." first and then
 * folders before files.
 */
#include "gui/KelmImGui_FileDialog.h"

#include "core/KelmTestSupport.h"
#include "core/KelmUtils.h"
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

const std::string cacheFile = KelmImGui_FileDialog::cacheFileName;

std::string readFile(const std::string& path)
{
    std::string text;
    (void)readFileToString(path, text);
    return text;
}

// A "Tools" window whose label "Open DXF" opens the dialog, the dialog drawn after it, and two
// drawings in "data" below the working directory.
class FileDialog : public test::InScratchWorkDirectory
{
protected:
    FileDialog() : InScratchWorkDirectory("kelm_file_dialog") {}

    void SetUp() override
    {
        InScratchWorkDirectory::SetUp();
        data = fs::current_path() / "data";
        fs::create_directories(data / "sub");
        // The third name holds ';' to exercise the path that is not remembered.
        for (const char* name : {"a.dxf", "b.dxf", "x;y.dxf"})
            std::ofstream(data / name) << "0\nEOF\n";
    }

    void makeDialog()
    {
        // The constructor's printed line is kept for the cache-file test.
        creation = test::captured([this] { dialog = std::make_unique<KelmImGui_FileDialog>(); });
        gui.draw = [this] {
            ImGui::Begin("Tools");
            // Recorded in every frame inside "Tools", so key() builds the same ID the dialog uses
            // for the label.
            labelId = ImGui::GetID(label.c_str());
            // A one-shot flag, since opening again each frame would replace the widget and lose
            // its state.
            if (openNow)
                dialog->openOpen(label, {".dxf"});
            openNow = false;
            // Checked before getSelection, which clears the selection in the same frame.
            sawWaiting = sawWaiting || dialog->hasSelection(label);
            if (auto chosen = dialog->getSelection(label))
                taken.push_back(*chosen);
            ImGui::End();
            // Drawn after the window ends, as the dialog's header requires.
            dialog->update_after_ImGui_end_is_called();
        };
    }

    ImGuiWindow* modal() const { return test::HeadlessImGui::window(label); }
    // The listing is found by a name that contains "/##entries_" and whose parent is the dialog's
    // window.
    ImGuiWindow* listing() const { return test::HeadlessImGui::childWindow(modal(), "##entries"); }
    ImGuiID rowId(const std::string& name) const { return test::HeadlessImGui::itemId(listing(), name); }

    // Opens the dialog; returns what the opening printed.
    std::string open()
    {
        openNow = true;
        // The second frame is there so the dialog's window exists when it is checked.
        const std::string out = test::captured([this] { gui.frames(2); });
        EXPECT_NE(modal(), nullptr);
        return out;
    }
    // Goes to "data" by its editable path and double-clicks the file on the given row.
    void pick(int row)
    {
        // The pause keeps the double click from being joined to an earlier click.
        gui.pause();
        gui.doubleClick(test::HeadlessImGui::rowCentre(listing(), row));
        gui.frame(); // the selection is taken in the next frame
    }
    // Matches keyText for an open dialog, e.g. ID 42 gives "open_file_dialog_42".
    std::string key() const { return "open_file_dialog_" + std::to_string(labelId); }
    // Runs the calls in a frame of their own, inside the "Tools" window.
    static void inTools(const std::function<void()>& calls)
    {
        ImGui::NewFrame();
        ImGui::Begin("Tools");
        calls();
        ImGui::End();
        ImGui::Render();
    }

    test::HeadlessImGui gui;
    std::unique_ptr<KelmImGui_FileDialog> dialog;
    std::string creation;
    const std::string label = "Open DXF";
    ImGuiID labelId = 0;
    bool openNow = false;
    bool sawWaiting = false;
    std::vector<fs::path> taken;
    fs::path data;
};

TEST_F(FileDialog, TheCacheFileIsCreatedWhenMissingAndLoadedWhenPresent)
{
    makeDialog();
    EXPECT_EQ(creation, "No previous kelm_file_dialog_cache.conf cache file found... Created empty one now...\n");
    ASSERT_TRUE(fs::exists(cacheFile));
    EXPECT_EQ(readFile(cacheFile), "");
    // The file created by the first construction now exists, so the second loads it.
    makeDialog();
    EXPECT_EQ(creation, "Loaded previous kelm_file_dialog_cache.conf cache file...\n");
}

TEST_F(FileDialog, PicksAreRememberedMostRecentFirstAndTheDialogReopensWhereTheLastWas)
{
    makeDialog();
    const std::string firstOpen = open();
    // With nothing remembered, the warning names the working directory.
    EXPECT_NE(firstOpen.find("WARNING: "), std::string::npos) << firstOpen;
    EXPECT_NE(firstOpen.find(", No previous path available, using default cwd of " + fs::current_path().string() +
                             " instead...\n"),
              std::string::npos)
        << firstOpen;
    // The working directory: "..", "data/", the cache file is no drawing.
    EXPECT_EQ(gui.hoveredAt(test::HeadlessImGui::rowCentre(listing(), 1)), rowId("data/"));
    // Row 1 is "data/", so this double click enters it.
    gui.doubleClick(test::HeadlessImGui::rowCentre(listing(), 1));
    pick(2); // "..", "sub/", "a.dxf"
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], data / "a.dxf");
    EXPECT_TRUE(sawWaiting);
    // A single line per key, key=path.
    EXPECT_EQ(readFile(cacheFile), key() + "=" + (data / "a.dxf").string() + "\n");

    // The remembered a.dxf is no directory, so the dialog starts in its parent "data".
    EXPECT_EQ(open().find("No previous path"), std::string::npos);
    EXPECT_EQ(gui.hoveredAt(test::HeadlessImGui::rowCentre(listing(), 3)), rowId("b.dxf")); // starts in data
    pick(3);
    // The newer pick comes first.
    EXPECT_EQ(readFile(cacheFile), key() + "=" + (data / "b.dxf").string() + ";" + (data / "a.dxf").string() + "\n");

    open();
    pick(2);
    // Picking a again moves it to the front, with no second copy.
    EXPECT_EQ(readFile(cacheFile), key() + "=" + (data / "a.dxf").string() + ";" + (data / "b.dxf").string() + "\n");
    ASSERT_EQ(taken.size(), 3u);
}

TEST_F(FileDialog, ASelectionIsTakenOnceAndOnlyByItsLabel)
{
    makeDialog();
    // A save-kind memory: the open dialog does not see it.
    inTools([this] { dialog->setPreviousPath(label, data.string()); });
    const std::string out = open();
    EXPECT_NE(out.find("No previous path available"), std::string::npos) << out;
    // The "Other" window is drawn first each frame with the same label under another ID, then the
    // original draw still takes the selection.
    gui.draw = [this, draw = gui.draw] {
        ImGui::Begin("Other");
        EXPECT_FALSE(dialog->hasSelection(label)); // the same label in another window has another ID
        EXPECT_FALSE(dialog->getSelection(label).has_value());
        ImGui::End();
        draw();
    };
    gui.doubleClick(test::HeadlessImGui::rowCentre(listing(), 1));
    pick(2);
    EXPECT_EQ(taken.size(), 1u);
    // Further frames take nothing more: the selection was cleared when taken.
    gui.frames(2);
    EXPECT_EQ(taken.size(), 1u);

    inTools([this] {
        // Reads back the save-kind memory set at the start of the test.
        EXPECT_EQ(dialog->getPreviousPath(label), data);
        EXPECT_FALSE(dialog->getPreviousPath("Never saved").has_value());
    });
}

TEST_F(FileDialog, RecentListsTheRememberedPathsAndGoesToTheOnePressed)
{
    makeDialog();
    open();
    gui.doubleClick(test::HeadlessImGui::rowCentre(listing(), 1));
    pick(2); // a
    open();
    pick(3); // b: the cache holds b;a
    open();
    // This open starts in "data", where row 1 is "sub/".
    gui.doubleClick(test::HeadlessImGui::rowCentre(listing(), 1)); // into "sub"
    gui.pause();

    const std::string recent = "\xef\x86\xb8Recent\xef\x86\xb8";
    // The Recent button sits one framed line below the dialog's first line.
    const float toolbar = test::HeadlessImGui::firstLine(modal()) + ImGui::GetFrameHeightWithSpacing();
    ASSERT_TRUE(gui.clickOnLine(modal(), toolbar, test::HeadlessImGui::itemId(modal(), recent)));
    ImGuiWindow* popup = test::HeadlessImGui::topPopup();
    ASSERT_NE(popup, nullptr);
    // Rebuilds the ID of a popup button: the PushID index hashed on the popup's ID, then the path
    // hashed on that.
    const auto pieceId = [popup](int index, const fs::path& path) {
        return ImHashStr(path.string().c_str(), 0, ImHashData(&index, sizeof index, popup->ID));
    };
    EXPECT_EQ(gui.hoveredAt(test::HeadlessImGui::framedLineCentre(popup, 0)), pieceId(0, data / "b.dxf"));
    EXPECT_EQ(gui.hoveredAt(test::HeadlessImGui::framedLineCentre(popup, 1)), pieceId(1, data / "a.dxf"));
    // Only two paths are remembered, so a third line hovers nothing.
    EXPECT_EQ(gui.hoveredAt(test::HeadlessImGui::framedLineCentre(popup, 2)), 0u);

    const std::string out = test::captured([&] {
        gui.click(test::HeadlessImGui::framedLineCentre(popup, 1));
        gui.pressKey(ImGuiKey_Enter); // the name field now holds a.dxf, in data
        gui.frame();
    });
    EXPECT_NE(out.find("User selected: " + (data / "a.dxf").string() + "\n"), std::string::npos) << out;
    ASSERT_EQ(taken.size(), 3u);
    // The third selection was made through Recent, after two earlier picks.
    EXPECT_EQ(taken[2], data / "a.dxf");
}

TEST_F(FileDialog, APathWithASeparatorOrLineBreakIsNotRemembered)
{
    makeDialog();
    open();
    gui.doubleClick(test::HeadlessImGui::rowCentre(listing(), 1));
    // Row 4 is "x;y.dxf", which remember() refuses.
    const std::string out = test::captured([&] { pick(4); }); // "..", "sub/", "a.dxf", "b.dxf", "x;y.dxf"
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0], data / "x;y.dxf");
    EXPECT_NE(out.find("holds a ';' or a line break and is not remembered"), std::string::npos) << out;
    // The selection is still returned, but the cache file stays empty.
    EXPECT_EQ(readFile(cacheFile), "");
}

} // namespace
} // namespace Kelm
