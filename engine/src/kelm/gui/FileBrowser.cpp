/*
 * A modal ImGui chooser of files or directories, kept as one object across frames. SetPwd
 * normalises and checks a directory, then rereads its listing. Open raises the popup under the ID
 * scope captured at construction. Display is called every frame; while the popup is open, it draws
 * the path bar, toolbar, listing and footer. Clicking an entry chooses it, double-clicking enters
 * a directory or confirms, and confirm stores the normalised path in selected before closing. Bits
 * of flags switch each optional behaviour.
 */
#include "gui/FileBrowser.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

namespace Kelm
{

namespace
{

namespace fs = std::filesystem;

// A browser's popup sits under the ID stack it was made in, kept with it, so that opening and
// drawing agree whatever window is current at either moment, and browsers of one title made in
// different places (the engine's dialog, a window's own) stay apart. Those made outside any
// window share one top-level scope.
ImGuiID scopeOfTheCurrentIdStack()
{
    static const ImGuiID topLevel = ImHashStr("##kelm file browsers");
    const ImGuiContext* context = ImGui::GetCurrentContext();
    if (context == nullptr || context->CurrentWindow == nullptr)
        return topLevel;
    // GetID hashes the label with the current window's ID stack, so each window yields its own
    // scope.
    return ImGui::GetID("##kelm file browsers");
}

// ImGui calls this when the text outgrows the buffer. The string is resized to BufTextLen and its
// new data pointer is handed back, so ImGui keeps writing into the string itself.
int growString(ImGuiInputTextCallbackData* data)
{
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize)
    {
        auto* text = static_cast<std::string*>(data->UserData);
        text->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = text->data();
    }
    return 0;
}

// A text field over a std::string, which grows as the user types.
bool inputText(const char* label, std::string& text, ImGuiInputTextFlags flags = 0)
{
    // The size passed is capacity plus one, which counts the terminator after the reserved
    // characters; once that is exceeded, the resize callback grows the string.
    return ImGui::InputText(label, text.data(), text.capacity() + 1, flags | ImGuiInputTextFlags_CallbackResize,
                            growString, &text);
}

std::string lowerCase(std::string text)
{
    // Each char is taken as unsigned char, because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Passing false means holding a key down reports one press, not repeats.
bool keyPressed(ImGuiKey key) { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), false); }

fs::path normalDirectory(const fs::path& directory, std::error_code& error)
{
    fs::path path = fs::absolute(directory, error).lexically_normal();
    // For example, "/x/a/../b/" normalises to "/x/b/", whose filename is empty, so the parent
    // "/x/b" is kept. The root has no filename either but stays as it is.
    if (!path.has_filename() && path != path.root_path())
        path = path.parent_path();
    return path;
}

} // namespace

FileBrowser::FileBrowser(int browserFlags, const fs::path& startDirectory)
    : flags(browserFlags), popupScope(scopeOfTheCurrentIdStack())
{
    std::error_code error;
    const fs::path start = startDirectory.empty() ? fs::current_path(error) : startDirectory;
    // If the start directory cannot be used, the browser falls back to the root. A failure there
    // as well is ignored.
    if (!SetPwd(start))
        (void)SetPwd(fs::path("/"));
}

void FileBrowser::SetTitle(const std::string& newTitle) { title = newTitle; }

void FileBrowser::SetTypeFilters(const std::vector<std::string>& filters)
{
    typeFilters = filters;
    // The index is reset so that it stays within the new filter list, and the listing is reread to
    // apply the filter.
    filterIndex = 0;
    readListing();
}

bool FileBrowser::SetPwd(const fs::path& directory)
{
    std::error_code error;
    const fs::path path = normalDirectory(directory, error);
    // A path that exists but is no directory is turned into a not_a_directory error.
    if (!error && !fs::is_directory(path, error))
        error = std::make_error_code(std::errc::not_a_directory);
    if (error)
    {
        fmt::print("FileBrowser: cannot go to '{:s}': {:s}\n", directory.string(), error.message());
        return false;
    }
    pwd = path;
    pathField = pwd.string();
    // A chosen name belongs to the old directory, so it is cleared; pathField follows pwd.
    chosenName.clear();
    readListing();
    return true;
}

// Hashes the title with popupScope as seed, the same ID that OpenPopup gets under
// PushOverrideID(popupScope). Close and IsOpened depend on the two matching.
unsigned FileBrowser::popupId() const { return ImGui::GetIDWithSeed(title.c_str(), nullptr, popupScope); }

void FileBrowser::Open()
{
    ImGui::PushOverrideID(popupScope);
    ImGui::OpenPopup(title.c_str());
    ImGui::PopID();
}

void FileBrowser::Close()
{
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    // Searches the whole popup stack and closes this popup together with every popup above it,
    // restoring focus. Nothing happens when it is not open.
    for (int level = 0; level < g.OpenPopupStack.Size; ++level)
        if (g.OpenPopupStack[level].PopupId == popupId())
        {
            ImGui::ClosePopupToLevel(level, true);
            return;
        }
}

bool FileBrowser::IsOpened() const { return ImGui::IsPopupOpen(popupId(), ImGuiPopupFlags_AnyPopupLevel); }

bool FileBrowser::passesFilter(const fs::path& file) const
{
    if (typeFilters.empty())
        return true;
    const std::string& filter = typeFilters[static_cast<std::size_t>(filterIndex)];
    // ".*" passes every file. Otherwise the comparison ignores case, so "IMG.PNG" passes ".png".
    // Extensions include the dot, so filters must include it too.
    return filter == ".*" || lowerCase(file.extension().string()) == lowerCase(filter);
}

void FileBrowser::readListing()
{
    entries.clear();
    // ".." is offered everywhere except at the root and is always listed first.
    if (pwd != pwd.root_path())
        entries.push_back({"..", true});
    std::error_code error;
    fs::directory_iterator it(pwd, fs::directory_options::skip_permission_denied, error);
    if (error)
    {
        fmt::print("FileBrowser: cannot list '{:s}': {:s}\n", pwd.string(), error.message());
        return;
    }
    std::vector<Entry> directories;
    std::vector<Entry> files;
    // increment with an error code reports a failure and stops the loop instead of throwing.
    for (; it != fs::directory_iterator(); it.increment(error))
    {
        if (error)
        {
            fmt::print("FileBrowser: listing '{:s}' stopped: {:s}\n", pwd.string(), error.message());
            break;
        }
        std::error_code typeError;
        // If the type cannot be read, is_directory returns false, so the entry is treated as a
        // file.
        Entry entry{it->path().filename().string(), it->is_directory(typeError)};
        // Directories are never filtered; only files go through passesFilter.
        if (entry.isDirectory)
            directories.push_back(std::move(entry));
        else if (passesFilter(it->path()))
            files.push_back(std::move(entry));
    }
    // Names compare byte by byte, so the order is case-sensitive.
    const auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(directories.begin(), directories.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    entries.insert(entries.end(), directories.begin(), directories.end());
    entries.insert(entries.end(), files.begin(), files.end());
}

void FileBrowser::Display(const ToolbarCallable& toolbar)
{
    // The same scope as Open must be pushed so that BeginPopupModal finds the popup, and it is
    // popped on both paths to keep the ID stack balanced.
    ImGui::PushOverrideID(popupScope);
    ImGui::SetNextWindowSize(ImVec2(700, 450), ImGuiCond_FirstUseEver);
    if (!ImGui::BeginPopupModal(title.c_str(), nullptr, ImGuiWindowFlags_NoScrollbar))
    {
        ImGui::PopID();
        return;
    }
    // Listed afresh each frame, so that what changes in the directory meanwhile shows at once.
    readListing();
    drawPathBar();
    drawToolbar(toolbar);
    drawListing();
    drawFooter();
    // Keys count only while the popup or one of its children has focus; Escape is checked before
    // Enter.
    if (ImGui::IsWindowFocused(ImGuiFocusedFlags_RootAndChildWindows))
    {
        if ((flags & FileBrowserFlags_CloseOnEsc) != 0 && keyPressed(ImGuiKey_Escape))
            cancel();
        else if ((flags & FileBrowserFlags_ConfirmOnEnter) != 0 &&
                 (keyPressed(ImGuiKey_Enter) || keyPressed(ImGuiKey_KeyPadEnter)))
            (void)confirm();
    }
    ImGui::EndPopup();
    ImGui::PopID();
}

void FileBrowser::drawPathBar()
{
    if ((flags & FileBrowserFlags_EditablePathInput) != 0)
    {
        ImGui::SetNextItemWidth(-1.0f);
        // Enter submits the field; if that directory cannot be entered, the field reverts to the
        // current pwd.
        if (inputText("##path", pathField, ImGuiInputTextFlags_EnterReturnsTrue) && !SetPwd(pathField))
            pathField = pwd.string();
        return;
    }
    fs::path prefix;
    int index = 0;
    std::optional<fs::path> target;
    // Iterating yields the root, then each component, and prefix builds up the path to it: "/a/b"
    // gives buttons "/", "a" and "b". Empty components, such as a trailing one, are skipped.
    for (const fs::path& part : pwd)
    {
        prefix /= part;
        if (part.empty())
            continue;
        if (index > 0)
            ImGui::SameLine();
        // The index keeps buttons apart when two components share a name.
        ImGui::PushID(index++);
        if (ImGui::Button(part.string().c_str()))
            target = prefix;
        ImGui::PopID();
    }
    if (target)
        (void)SetPwd(*target);
}

void FileBrowser::drawToolbar(const ToolbarCallable& toolbar)
{
    const bool newDirectoryButton = (flags & FileBrowserFlags_CreateNewDir) != 0;
    if (newDirectoryButton && ImGui::Button("New directory"))
    {
        newDirectoryName.clear();
        ImGui::OpenPopup("##new directory");
    }
    if (toolbar)
    {
        if (newDirectoryButton)
            ImGui::SameLine();
        // When the toolbar returns a path, the browser moves to its parent and puts its filename
        // in the name field. If the parent cannot be entered, nothing changes.
        if (const auto shown = toolbar(); shown && SetPwd(shown->parent_path()))
            nameField = shown->filename().string();
    }
    // Drawn every frame, so the popup opened by the button appears on a later frame.
    drawNewDirectoryPopup();
}

void FileBrowser::drawNewDirectoryPopup()
{
    if (!ImGui::BeginPopup("##new directory"))
        return;
    if (ImGui::IsWindowAppearing())
        ImGui::SetKeyboardFocusHere();
    const bool entered = inputText("##name", newDirectoryName, ImGuiInputTextFlags_EnterReturnsTrue);
    ImGui::SameLine();
    if ((ImGui::Button("Create") || entered) && !newDirectoryName.empty())
    {
        std::error_code error;
        const fs::path made = pwd / newDirectoryName;
        // create_directory returns false without an error when the directory already exists, so
        // only real failures are printed. The popup closes either way.
        if (!fs::create_directory(made, error) && error)
            fmt::print("FileBrowser: cannot make directory '{:s}': {:s}\n", made.string(), error.message());
        readListing();
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void FileBrowser::drawListing()
{
    // Leaves room for the footer's two rows below the listing.
    const float footerHeight = 2.0f * ImGui::GetFrameHeightWithSpacing();
    ImGui::BeginChild("##entries", ImVec2(0, -footerHeight), true);
    const Entry* clicked = nullptr;
    bool doubleClicked = false;
    const bool choosingDirectory = (flags & FileBrowserFlags_SelectDirectory) != 0;
    for (const Entry& entry : entries)
    {
        const std::string label = entry.isDirectory && entry.name != ".." ? entry.name + "/" : entry.name;
        // In directory mode, files are shown disabled and cannot be clicked.
        if (choosingDirectory && !entry.isDirectory)
        {
            ImGui::TextDisabled("%s", label.c_str());
            continue;
        }
        const ImGuiSelectableFlags selectableFlags =
            ImGuiSelectableFlags_AllowDoubleClick | ImGuiSelectableFlags_DontClosePopups;
        if (ImGui::Selectable(label.c_str(), entry.name == chosenName, selectableFlags))
        {
            clicked = &entry;
            // On the second click of a double click, Selectable returns true and
            // IsMouseDoubleClicked is true in the same frame.
            doubleClicked = ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
        }
    }
    ImGui::EndChild();
    if (clicked == nullptr)
        return;
    // Entering a directory rebuilds the listing, so the entry is copied first.
    const Entry entry = *clicked;
    // Double-clicking a directory always enters it, even in directory mode. Only a double-clicked
    // file confirms.
    if (doubleClicked && entry.isDirectory)
        enter(entry);
    else
    {
        choose(entry);
        if (doubleClicked)
            (void)confirm();
    }
}

void FileBrowser::drawFooter()
{
    // Without EnterNewFilename, the name is shown as text and can only be set by choosing an
    // entry.
    if ((flags & FileBrowserFlags_EnterNewFilename) != 0)
    {
        if (ImGui::IsWindowAppearing())
            ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x * 0.6f);
        inputText("##name", nameField);
    }
    else
    {
        ImGui::Text("%s", nameField.c_str());
    }
    if (!typeFilters.empty())
    {
        ImGui::SameLine();
        ImGui::SetNextItemWidth(-1.0f);
        const char* preview = typeFilters[static_cast<std::size_t>(filterIndex)].c_str();
        if (ImGui::BeginCombo("##type", preview))
        {
            for (int i = 0; i < static_cast<int>(typeFilters.size()); ++i)
                if (ImGui::Selectable(typeFilters[static_cast<std::size_t>(i)].c_str(), i == filterIndex))
                {
                    // A new filter rereads the listing so that the files shown match it.
                    filterIndex = i;
                    readListing();
                }
            ImGui::EndCombo();
        }
    }
    if (ImGui::Button("OK"))
        (void)confirm();
    ImGui::SameLine();
    if (ImGui::Button("Cancel"))
        cancel();
}

void FileBrowser::choose(const Entry& entry)
{
    chosenName = entry.name;
    const bool choosingDirectory = (flags & FileBrowserFlags_SelectDirectory) != 0;
    // The name field takes only entries of the kind being chosen, files or directories, and never
    // "..".
    if (entry.name != ".." && entry.isDirectory == choosingDirectory)
        nameField = entry.name;
}

void FileBrowser::enter(const Entry& entry)
{
    // In directory mode, entering clears the name field, so that confirm then takes the new pwd
    // itself.
    if (SetPwd(entry.name == ".." ? pwd.parent_path() : pwd / entry.name) &&
        (flags & FileBrowserFlags_SelectDirectory) != 0)
        nameField.clear();
}

bool FileBrowser::confirm()
{
    std::error_code error;
    if ((flags & FileBrowserFlags_SelectDirectory) != 0)
    {
        // An empty name in directory mode selects pwd.
        const fs::path directory = nameField.empty() ? pwd : pwd / nameField;
        if (!fs::is_directory(directory, error))
            return false;
        selected = directory.lexically_normal();
    }
    else
    {
        if (nameField.empty())
            return false;
        const fs::path file = pwd / nameField;
        // A name that is a directory navigates into it and returns false instead of confirming.
        if (fs::is_directory(file, error))
        {
            if (SetPwd(file))
                nameField.clear();
            return false;
        }
        // Without EnterNewFilename the file must already exist as a regular file; with it, any
        // name is accepted, even one that does not exist.
        if ((flags & FileBrowserFlags_EnterNewFilename) == 0 && !fs::is_regular_file(file, error))
            return false;
        selected = file.lexically_normal();
    }
    // confirm and cancel close the popup being drawn, so they are called only between
    // BeginPopupModal and EndPopup in Display.
    ImGui::CloseCurrentPopup();
    return true;
}

void FileBrowser::cancel()
{
    // Cancelling leaves selected as it was.
    ImGui::CloseCurrentPopup();
}

} // namespace Kelm
