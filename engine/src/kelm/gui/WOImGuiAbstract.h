#pragma once

#include "scene/WO.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ImFont;
struct ImGuiContext;
union SDL_Event;

namespace Kelm
{

class KelmImGui_FileDialog;
class PlotContext;

// The world object of the in-window GUI. World containers keep the one without a parent under
// their GUI root instead of listing it, and no object takes it as a child. It owns the ImGui and
// plotting contexts, the SDL and OpenGL back ends, the GUI fonts and the file dialog; each frame
// it opens an ImGui frame, lets the subclass draw and renders the result over the scene. Events
// ImGui wants (the mouse is over one of its windows) do not reach the view.
class WOImGuiAbstract : public WO
{
public:
    ~WOImGuiAbstract() override;

    // Trace lines only: nothing reaches the GUI this way.
    void onKeyDown(const SDL_KeyboardEvent& key) override;
    void onKeyUp(const SDL_KeyboardEvent& key) override;
    void onMouseDown(const SDL_MouseButtonEvent& e) override;
    void onMouseUp(const SDL_MouseButtonEvent& e) override;
    void onMouseWheelScroll(const SDL_MouseWheelEvent& e) override;
    void onMouseSelect(const SDL_MouseButtonEvent& e) override;
    void onChildMouseSelect(const SDL_MouseButtonEvent& e, WO* picked) override;
    // One ImGui frame; nothing while invisible.
    void render(const Camera& cam) override;
    void onUpdateWO() override;

    // The subclass's widgets, inside the current ImGui frame.
    virtual void drawImGui() = 0;
    virtual void onResize(int width, int height) = 0;
    // True when the event is the GUI's: ImGui wants the mouse. A resize never is.
    virtual bool handleSDLEvent(const SDL_Event& event);
    virtual void fileDialog_openSave(const std::string& label, const std::vector<std::string>& typeFilters);
    virtual void fileDialog_openOpen(const std::string& label, const std::vector<std::string>& typeFilters);
    virtual void fileDialog_openSelectDir(const std::string& label, const std::vector<std::string>& typeFilters);
    virtual std::optional<std::filesystem::path> fileDialog_getSelection(const std::string& label);
    virtual std::optional<std::filesystem::path> fileDialog_getPreviousPath(const std::string& label);
    virtual void fileDialog_setPreviousPath(const std::string& label, const std::string& path);
    // True while the dialog of that label holds a confirmed choice not yet taken.
    virtual bool fileDialog_isOpen(const std::string& label);
    virtual void fileDialog_draw();

    // Null before onCreate and when the main font could not be loaded.
    ImFont* getMainFont() const { return mainFont; }
    ImGuiContext* getImGuiContext() const { return imGuiContext; }

protected:
    WOImGuiAbstract();
    // Contexts, back ends, fonts, the file dialog and the view's event hook.
    void onCreate() override;

private:
    void addFonts();
    void startBackEnds();
    void newFrame() const;
    void renderDrawData() const;

    ImFont* mainFont = nullptr;
    std::unique_ptr<KelmImGui_FileDialog> fileDialog;
    ImGuiContext* imGuiContext = nullptr;
    PlotContext* plotContext = nullptr;
    // Which back ends run: none without a window.
    bool sdlBackEnd = false;
    bool openGL3BackEnd = false;
    bool openGL2BackEnd = false;
};

} // namespace Kelm
