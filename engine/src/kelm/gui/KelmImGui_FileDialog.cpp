/*
 * Keeps the open, save and select-directory dialogs over one FileBrowser widget, which each open
 * call replaces, and a KeyValueConfigFile cache of chosen paths. The key for each dialog's cache
 * entry is built from its kind and the ImGui ID of its label, so getSelection, hasSelection and
 * the previous-path calls must run under the same ID stack as the open call. Opening a dialog
 * starts it in the directory of the first remembered path. Taking a selection stores that path,
 * and the per-frame display offers every remembered path through a "Recent" popup.
 */
#include "gui/KelmImGui_FileDialog.h"

#include "core/KelmUtils.h"
#include "gui/FileBrowser.h"
#include "gui/ImGuiMapValuePopup.h"

#include <imgui.h>

#include <fmt/core.h>

#include <system_error>

namespace Kelm
{

namespace
{

namespace fs = std::filesystem;

constexpr int commonFlags = FileBrowserFlags_CloseOnEsc | FileBrowserFlags_CreateNewDir |
                            FileBrowserFlags_ConfirmOnEnter | FileBrowserFlags_EditablePathInput;

// U+F1B8 of the icon font on both sides of the word.
const std::string recentLabel = "\xef\x86\xb8Recent\xef\x86\xb8";

// Falls through to creating the file when it exists but cannot be opened, and prints an error
// rather than the "no file" line in that case.
KeyValueConfigFile openOrCreateCache()
{
    const std::string name = KelmImGui_FileDialog::cacheFileName;
    std::error_code error;
    if (fs::exists(name, error))
        if (auto file = KeyValueConfigFile::open(name))
        {
            fmt::print("Loaded previous {:s} cache file...\n", name);
            return std::move(*file);
        }
    // The second exists call separates a file that failed to open from one that is absent; its own
    // error code, if any, is the one printed.
    if (error || fs::exists(name, error))
        fmt::print("ERROR: {:s} cannot be read ({:s}); it is started afresh...\n", name,
                   error ? error.message() : "unreadable");
    else
        fmt::print("No previous {:s} cache file found... Created empty one now...\n", name);
    return KeyValueConfigFile::create(name);
}

std::string workingDirectory()
{
    std::error_code error;
    // An empty string when the current path cannot be read.
    return fs::current_path(error).string();
}

// Depends on the ImGui ID stack at the call, so the same label in another window gives another ID.
std::uint64_t idOf(const std::string& label) { return ImGui::GetID(label.c_str()); }

} // namespace

KelmImGui_FileDialog::KelmImGui_FileDialog()
    : widget(std::make_unique<FileBrowser>(0, fs::path())), cache(openOrCreateCache())
{
}

KelmImGui_FileDialog::~KelmImGui_FileDialog() = default;

std::string KelmImGui_FileDialog::keyText(Kind kind, std::uint64_t id) const
{
    // For example, Kind::open with ID 42 gives "open_file_dialog_42".
    const char* word = kind == Kind::open ? "open_file_dialog" : kind == Kind::save ? "save_file_dialog"
                                                                                     : "select_dir_dialog";
    return fmt::format("{:s}_{:d}", word, id);
}

void KelmImGui_FileDialog::openSave(const std::string& label, const std::vector<std::string>& typeFilters)
{
    openDialog(label, typeFilters, Kind::save);
}

void KelmImGui_FileDialog::openOpen(const std::string& label, const std::vector<std::string>& typeFilters)
{
    openDialog(label, typeFilters, Kind::open);
}

void KelmImGui_FileDialog::openSelectDir(const std::string& label, const std::vector<std::string>& typeFilters)
{
    openDialog(label, typeFilters, Kind::selectDirectory);
}

void KelmImGui_FileDialog::openDialog(const std::string& label, const std::vector<std::string>& typeFilters, Kind kind)
{
    currentId = idOf(label);
    currentKind = kind;
    const int kindFlags = kind == Kind::save              ? FileBrowserFlags_EnterNewFilename
                          : kind == Kind::selectDirectory ? FileBrowserFlags_SelectDirectory
                                                          : 0;
    // A new widget per open call drops any selection the previous dialog still held.
    widget = std::make_unique<FileBrowser>(commonFlags | kindFlags, fs::path());
    widget->SetTitle(label);
    widget->SetTypeFilters(typeFilters);
    // The result of SetPwd is ignored, so an unusable directory leaves the widget's own default.
    if (const auto directory = previousDirectory(keyText(kind, currentId)))
        (void)widget->SetPwd(*directory);
    else
        fmt::print("WARNING: {:s}, No previous path available, using default cwd of {:s} instead...\n",
                   sourceLocationToString(), workingDirectory());
    widget->Open();
}

std::optional<fs::path> KelmImGui_FileDialog::previousDirectory(const std::string& key) const
{
    const auto remembered = cache.getFirstValue(key);
    if (!remembered)
        return std::nullopt;
    std::error_code error;
    const std::string path(*remembered);
    // A remembered directory is used as it is; a remembered file gives its parent, e.g.
    // "/home/u/a.dxf" gives "/home/u".
    if (fs::is_directory(path, error))
        return fs::path(path);
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string::npos)
        return std::nullopt;
    std::string parent = path.substr(0, cut);
    // Strips trailing separators but keeps a single character, so "data//a.dxf" gives "data".
    while (parent.size() > 1 && (parent.back() == '/' || parent.back() == '\\'))
        parent.pop_back();
    // A path cut at its first character, such as "/a.dxf", leaves an empty parent, which becomes
    // the root.
    const fs::path parentPath = parent.empty() ? fs::path("/") : fs::path(parent);
    if (fs::is_directory(parentPath, error))
        return parentPath;
    return std::nullopt;
}

void KelmImGui_FileDialog::remember(const std::string& key, const std::string& path)
{
    // In the tests' expected cache text, ';' joins a key's values and each key takes one line, so
    // such a path would be read back split.
    if (path.find_first_of(";\r\n") != std::string::npos)
    {
        fmt::print("WARNING: the path '{:s}' holds a ';' or a line break and is not remembered in {:s}...\n", path,
                   cacheFileName);
        return;
    }
    cache.addValue(key, path);
}

std::optional<fs::path> KelmImGui_FileDialog::getSelection(const std::string& label)
{
    // Only the label whose ID opened the current dialog can see its selection.
    if (idOf(label) != currentId || !widget->HasSelected())
        return std::nullopt;
    const fs::path chosen = widget->GetSelected();
    remember(keyText(currentKind, currentId), chosen.string());
    // Clearing makes the selection taken once; hasSelection does not clear it.
    widget->ClearSelected();
    return chosen;
}

bool KelmImGui_FileDialog::hasSelection(const std::string& label) const
{
    return idOf(label) == currentId && widget->HasSelected();
}

std::optional<fs::path> KelmImGui_FileDialog::getPreviousPath(const std::string& label) const
{
    // Always the save-kind key, so a label opened as an open dialog does not reach the paths
    // remembered for it.
    const auto remembered = cache.getFirstValue(keyText(Kind::save, idOf(label)));
    if (!remembered)
        return std::nullopt;
    return fs::path(std::string(*remembered));
}

void KelmImGui_FileDialog::setPreviousPath(const std::string& label, const std::string& path)
{
    remember(keyText(Kind::save, idOf(label)), path);
}

void KelmImGui_FileDialog::update_after_ImGui_end_is_called()
{
    // The Recent popup lists only the current dialog's own key.
    const std::string key = keyText(currentKind, currentId);
    widget->Display([this, &key]() -> std::optional<fs::path> {
        const auto chosen =
            select_value_from_MapKey_using_ImGuiPopup(recentLabel, key, cache.getSeparator(), cache.getValues());
        if (!chosen)
            return std::nullopt;
        fmt::print("User selected: {:s}\n", *chosen);
        return fs::path(*chosen);
    });
}

} // namespace Kelm
