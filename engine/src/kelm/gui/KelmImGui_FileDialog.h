#pragma once

#include "core/KeyValueConfigFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kelm
{

class FileBrowser;

// The GUI's open, save and select-directory dialogs. Each dialog is known by the ImGui ID of its
// label (in the ID stack current at the call), and every path taken from one is remembered, most
// recent first, in "kelm_file_dialog_cache.conf" in the working directory: a dialog opens where
// its last choice was, and its "Recent" button lists them all. Every call but the constructor
// belongs inside an ImGui frame; the display goes after the GUI's own window has ended.
class KelmImGui_FileDialog
{
public:
    static constexpr const char* cacheFileName = "kelm_file_dialog_cache.conf";

    // Reads the cache file, or creates it empty when there is none.
    KelmImGui_FileDialog();
    ~KelmImGui_FileDialog();

    KelmImGui_FileDialog(const KelmImGui_FileDialog&) = delete;
    KelmImGui_FileDialog& operator=(const KelmImGui_FileDialog&) = delete;

    void openSave(const std::string& label, const std::vector<std::string>& typeFilters);
    void openOpen(const std::string& label, const std::vector<std::string>& typeFilters);
    void openSelectDir(const std::string& label, const std::vector<std::string>& typeFilters);
    // The confirmed choice of the dialog last opened, when it has this label; taking it remembers it.
    std::optional<std::filesystem::path> getSelection(const std::string& label);
    bool hasSelection(const std::string& label) const;
    // A path remembered for the label's save dialog, whatever kind the label was opened as.
    std::optional<std::filesystem::path> getPreviousPath(const std::string& label) const;
    void setPreviousPath(const std::string& label, const std::string& path);
    // The per-frame display of the open dialog, with its "Recent" button.
    void update_after_ImGui_end_is_called();

private:
    enum class Kind
    {
        open,
        save,
        selectDirectory
    };

    void openDialog(const std::string& label, const std::vector<std::string>& typeFilters, Kind kind);
    std::string keyText(Kind kind, std::uint64_t id) const;
    std::optional<std::filesystem::path> previousDirectory(const std::string& key) const;
    // Paths that would break the file's format are not remembered; a line says so.
    void remember(const std::string& key, const std::string& path);

    std::unique_ptr<FileBrowser> widget;
    std::uint64_t currentId = 0;
    Kind currentKind = Kind::open;
    KeyValueConfigFile cache;
};

} // namespace Kelm
