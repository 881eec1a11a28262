#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{

// Flag bits of a file browser.
enum FileBrowserFlags : int
{
    FileBrowserFlags_SelectDirectory = 0x1,   // choose a directory instead of a file
    FileBrowserFlags_EnterNewFilename = 0x2,  // the name field may name a file that does not exist yet
    FileBrowserFlags_CloseOnEsc = 0x20,       // Escape cancels
    FileBrowserFlags_CreateNewDir = 0x40,     // a button in the tool bar makes a new directory
    FileBrowserFlags_ConfirmOnEnter = 0x200,  // Enter confirms
    FileBrowserFlags_EditablePathInput = 0x800 // the current directory is a text field
};

// A modal ImGui window for choosing a file or directory: the current directory's path, a tool bar,
// the listing (".." first, then directories, then the files that pass the type filter; read again
// every frame it is shown), a name field, the type filter and OK and Cancel. Whether it is open
// lives in ImGui's popup stack under its title within the ID stack the browser was made in, not in
// the object, so a browser made anew every frame in the same place stays open across frames, and
// two browsers made in different windows are two popups whatever their titles.
// Every call but the setters and the selection belongs inside an ImGui frame.
class FileBrowser
{
public:
    // Drawn in the tool bar after the new-directory button; a path it returns is shown: its parent
    // becomes the current directory and its file name fills the name field.
    using ToolbarCallable = std::function<std::optional<std::filesystem::path>()>;

    // An empty start directory means the working directory.
    explicit FileBrowser(int flags = 0, const std::filesystem::path& startDirectory = {});

    void SetTitle(const std::string& title);
    // Extensions with their dot (".dxf"), matched ignoring case; ".*" or none lets every file through.
    void SetTypeFilters(const std::vector<std::string>& filters);
    // False, with a line saying why, when the path is not a directory that can be listed.
    bool SetPwd(const std::filesystem::path& directory);
    const std::filesystem::path& GetPwd() const { return pwd; }

    void Open();
    void Close();
    bool IsOpened() const;
    void Display(const ToolbarCallable& toolbar = {});

    // A confirmed choice waits here until cleared.
    bool HasSelected() const { return selected.has_value(); }
    // Empty without a choice.
    std::filesystem::path GetSelected() const { return selected.value_or(std::filesystem::path()); }
    void ClearSelected() { selected.reset(); }

private:
    struct Entry
    {
        std::string name;
        bool isDirectory = false;
    };

    unsigned popupId() const;
    bool passesFilter(const std::filesystem::path& file) const;
    void readListing();
    void drawPathBar();
    void drawToolbar(const ToolbarCallable& toolbar);
    void drawNewDirectoryPopup();
    void drawListing();
    void drawFooter();
    void choose(const Entry& entry);
    void enter(const Entry& entry);
    // True when the name field and the mode make a choice; the popup then closes.
    bool confirm();
    void cancel();

    int flags;
    unsigned popupScope;
    std::string title = "file browser";
    std::vector<std::string> typeFilters;
    int filterIndex = 0;
    std::filesystem::path pwd;
    std::vector<Entry> entries;
    std::string chosenName; // the listing's highlighted entry
    std::string nameField;
    std::string pathField;
    std::string newDirectoryName;
    bool focusNameField = true;
    std::optional<std::filesystem::path> selected;
};

} // namespace Kelm
