/*
 * Sets up and runs one ImGui context on the engine's SDL window. onCreate creates the ImGui and
 * plot contexts, starts the SDL back end and an OpenGL 3 or OpenGL 2 renderer, loads fonts,
 * creates the file dialog and hooks the view's SDL events. Each render makes the context current,
 * opens a frame, lets the subclass draw and hands the draw data to the renderer that started. The
 * back-end flags gate every later back-end call, so the destructor shuts down only what started.
 */
#include "gui/WOImGuiAbstract.h"

#include "core/GLView.h"
#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "core/ManagerGLView.h"
#include "core/ManagerWindowing.h"
#include "gl/KelmOpenGLErrors.h"
#include "gl/ManagerOpenGLState.h"
#include "gui/KelmImGui_FileDialog.h"
#include "gui/Markdown.h"
#include "gui/PlotContext.h"

#include <GL/glew.h>
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl2.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <fmt/core.h>

#include <filesystem>
#include <iostream>

namespace Kelm
{

namespace
{

constexpr float guiFontPixels = 16.0f;

// Before onCreate there is no file dialog, and its operations do nothing.

// The icon font's private-use glyphs; ImGui keeps the pointer until the atlas is built.
constexpr ImWchar iconRange[] = {0xE005, 0xF8FF, 0};

// The default argument is evaluated at each call site, so the printed file, function and line are
// the caller's.
void printLocation(const std::source_location& at = std::source_location::current())
{
    fmt::print("{:s}:{:s}:{:d}", at.file_name(), at.function_name(), at.line());
}

bool isExistingFile(const std::string& path)
{
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

WOImGuiAbstract::WOImGuiAbstract() { renderOrderClass = 5; }

WOImGuiAbstract::~WOImGuiAbstract()
{
    // This is null when onCreate never ran; then there are no back ends or plot context to tear
    // down.
    if (imGuiContext != nullptr)
    {
        // Back-end shutdown works on the current ImGui context, which may be another one by now.
        ImGui::SetCurrentContext(imGuiContext);
        if (openGL3BackEnd)
            ImGui_ImplOpenGL3_Shutdown();
        if (openGL2BackEnd)
            ImGui_ImplOpenGL2_Shutdown();
        if (sdlBackEnd)
            ImGui_ImplSDL2_Shutdown();
        PlotContext::destroy(plotContext);
        ImGui::DestroyContext(imGuiContext);
    }
    fileDialog.reset();
}

void WOImGuiAbstract::onCreate()
{
    // A model that draws nothing: the GUI draws itself.
    WO::onCreate();
    IMGUI_CHECKVERSION();
    imGuiContext = ImGui::CreateContext();
    // The context is made current first so the plot context, IO settings, style and back ends all
    // attach to it.
    ImGui::SetCurrentContext(imGuiContext);
    plotContext = PlotContext::create();
    ImGuiIO& io = ImGui::GetIO();
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    ImGui::StyleColorsDark();
    startBackEnds();
    printOpenGLErrors(0, nullptr, glErrorLocation() + ": ImGui is unhappy with the OpenGL Context version...");
    addFonts();
    (void)markdownConfig(guiFontPixels);
    fileDialog = std::make_unique<KelmImGui_FileDialog>();

    // The hook may outlive this object in the view; it then passes everything on.
    ManagerGLView::getGLView()->addSDLEventCallback(
        [this, alive = getLifetimeSentinal()](const SDL_Event& event) {
            // The sentinel is checked before this is touched; once it has expired the hook returns
            // false and claims nothing.
            return !alive.expired() && handleSDLEvent(event);
        });
}

void WOImGuiAbstract::startBackEnds()
{
    // With no window all three flags stay false, and render then returns at once every frame.
    if (!ManagerWindowing::windowExists())
        return;
    sdlBackEnd = ImGui_ImplSDL2_InitForOpenGL(ManagerWindowing::getWindow(), ManagerWindowing::getGLContext());
    // A major version of 3 or more picks the OpenGL 3 renderer with GLSL 130 shaders; a lower one,
    // such as 2.1, picks the OpenGL 2 renderer, so at most one renderer flag is true.
    if (ManagerOpenGLState::getGLMajorVersion() >= 3)
        openGL3BackEnd = ImGui_ImplOpenGL3_Init("#version 130");
    else
        openGL2BackEnd = ImGui_ImplOpenGL2_Init();
}

void WOImGuiAbstract::addFonts()
{
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const std::string shared = ManagerEnvironmentConfiguration::getSharedMultimediaPath();
    const std::string mainPath = shared + "/fonts/UbuntuMono-R.ttf";
    // The file is checked first so a missing file goes straight to the default-font fallback.
    if (isExistingFile(mainPath))
        mainFont = atlas.AddFontFromFileTTF(mainPath.c_str(), guiFontPixels);
    if (mainFont == nullptr)
    {
        fmt::print("ERROR: {:s}: Failed to load font {:s}. Use default font...\n", sourceLocationToString(), mainPath);
        atlas.AddFontDefault();
    }

    fmt::print("Loading the icon font (solid icons) into the GUI font...\n"
               "   An icon is a character of the icon font's private-use range, U+E005 to U+F8FF:\n"
               "   put its UTF-8 bytes into any ImGui text, e.g. \"\\xef\\x83\\x81\" for U+F0C1...\n");
    const std::string iconPath = shared + "/fonts/fa-solid-900.ttf";
    if (!isExistingFile(iconPath))
        return;
    // MergeMode adds the icon glyphs to the font added just before, the main or the default one,
    // so icons can sit inside ordinary text at the same size.
    ImFontConfig merge;
    merge.MergeMode = true;
    merge.PixelSnapH = true;
    atlas.AddFontFromFileTTF(iconPath.c_str(), guiFontPixels, &merge, iconRange);
}

void WOImGuiAbstract::newFrame() const
{
    // ImGui needs the renderer back end, then the platform back end, then NewFrame, in this order.
    if (openGL3BackEnd)
        ImGui_ImplOpenGL3_NewFrame();
    if (openGL2BackEnd)
        ImGui_ImplOpenGL2_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
}

void WOImGuiAbstract::renderDrawData() const
{
    ImGui::Render();
    if (openGL3BackEnd)
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (openGL2BackEnd)
        ImGui_ImplOpenGL2_RenderDrawData(ImGui::GetDrawData());
}

void WOImGuiAbstract::render(const Camera&)
{
    // Returning here skips NewFrame altogether, so an invisible GUI leaves ImGui's frame count at
    // zero and draws no pixels.
    if (!isVisible || !sdlBackEnd || (!openGL3BackEnd && !openGL2BackEnd))
        return;
    // A stencil test left on by the scene could otherwise mask parts of the GUI.
    glDisable(GL_STENCIL_TEST);
    // Another context may be current, so this one is made current before the frame starts.
    ImGui::SetCurrentContext(imGuiContext);
    newFrame();
    drawImGui();
    renderDrawData();
}

bool WOImGuiAbstract::handleSDLEvent(const SDL_Event& event)
{
    if (imGuiContext == nullptr)
        return false;
    ImGui::SetCurrentContext(imGuiContext);
    const bool processed = sdlBackEnd && ImGui_ImplSDL2_ProcessEvent(&event);
    // This ImGui reads mouse motion and releases by polling SDL each frame, not from these events.
    const bool polled = event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONUP;
    if (!processed && !polled)
        std::cout << "WOImGuiAbstract: DID NOT HANDLE EVENT\n";
    // A resize is never claimed, so the view always sees it and can pass the new size on.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESIZED)
        return false;
    // The capture flag comes from the latest frame, so a click reaches the view or not depending
    // on what the pointer was over when that frame was drawn.
    return ImGui::GetIO().WantCaptureMouse;
}

void WOImGuiAbstract::onKeyDown(const SDL_KeyboardEvent&)
{
    printLocation();
    std::cout << "Kelm::WOImGuiAbstract::onKeyDown...\n";
}

void WOImGuiAbstract::onKeyUp(const SDL_KeyboardEvent&) { printLocation(); }

void WOImGuiAbstract::onMouseDown(const SDL_MouseButtonEvent&) { printLocation(); }

void WOImGuiAbstract::onMouseUp(const SDL_MouseButtonEvent&) { printLocation(); }

void WOImGuiAbstract::onMouseWheelScroll(const SDL_MouseWheelEvent&) { printLocation(); }

void WOImGuiAbstract::onMouseSelect(const SDL_MouseButtonEvent&) { printLocation(); }

void WOImGuiAbstract::onChildMouseSelect(const SDL_MouseButtonEvent&, WO*) { printLocation(); }

void WOImGuiAbstract::onUpdateWO() {}

void WOImGuiAbstract::fileDialog_openSave(const std::string& label, const std::vector<std::string>& typeFilters)
{
    if (fileDialog)
        fileDialog->openSave(label, typeFilters);
}

void WOImGuiAbstract::fileDialog_openOpen(const std::string& label, const std::vector<std::string>& typeFilters)
{
    if (fileDialog)
        fileDialog->openOpen(label, typeFilters);
}

void WOImGuiAbstract::fileDialog_openSelectDir(const std::string& label, const std::vector<std::string>& typeFilters)
{
    if (fileDialog)
        fileDialog->openSelectDir(label, typeFilters);
}

std::optional<std::filesystem::path> WOImGuiAbstract::fileDialog_getSelection(const std::string& label)
{
    return fileDialog ? fileDialog->getSelection(label) : std::nullopt;
}

std::optional<std::filesystem::path> WOImGuiAbstract::fileDialog_getPreviousPath(const std::string& label)
{
    return fileDialog ? fileDialog->getPreviousPath(label) : std::nullopt;
}

void WOImGuiAbstract::fileDialog_setPreviousPath(const std::string& label, const std::string& path)
{
    if (fileDialog)
        fileDialog->setPreviousPath(label, path);
}

bool WOImGuiAbstract::fileDialog_isOpen(const std::string& label)
{
    return fileDialog && fileDialog->hasSelection(label);
}

void WOImGuiAbstract::fileDialog_draw()
{
    if (fileDialog)
        fileDialog->update_after_ImGui_end_is_called();
}

} // namespace Kelm
