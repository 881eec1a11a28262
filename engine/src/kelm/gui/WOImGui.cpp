/*
 * Draws the engine's one ImGui menu window and passes calls on to subscribers. drawImGui runs
 * inside an ImGui frame opened by the base class: it places the window on first use, runs each
 * widget callable inside it, adds a frame-rate line and then draws the file dialog. onResize hands
 * the size to each resize callable, in the order they were added.
 */
#include "gui/WOImGui.h"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace Kelm
{

WOImGui* WOImGui::New(WO* parent)
{
    if (parent != nullptr)
    {
        std::cout << "ERROR: When creating a WOImGui, just say WOImGui::New(); // no need to\n"
                     "pass a non-null parent pointer, not ever used anymore...\n"
                     "Gonna crash here... Go back and remove the WO* you passed\n"
                     "into the WOImGui::New() factory method... Thanks...\n"
                  << std::flush;
        // abort ends the process at once, without unwinding, after the flushed message.
        std::abort();
    }
    auto* gui = new WOImGui();
    // onCreate runs after construction so its virtual calls reach the whole object; it builds the
    // ImGui context, back ends and fonts.
    gui->onCreate();
    return gui;
}

WOImGui::~WOImGui()
{
    widgetSubscribers.clear();
    resizeSubscribers.clear();
}

namespace
{

// On a first start (no imgui.ini) the menu opens at the top left, wide enough for its frame-rate
// line at any rate a frame can take; its height follows its contents.
void placeMenuOnFirstUse()
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImGuiStyle& style = ImGui::GetStyle();
    const float margin = style.WindowPadding.x;
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + margin, viewport->WorkPos.y + margin), ImGuiCond_FirstUseEver);
    const float lineWidth = ImGui::CalcTextSize("Application average 99999.999 ms/frame (99999.9 FPS)").x;
    ImGui::SetNextWindowSize(ImVec2(lineWidth + 2 * style.WindowPadding.x, 0), ImGuiCond_FirstUseEver);
}

} // namespace

void WOImGui::drawImGui()
{
    // This must come before Begin, because the SetNextWindow calls apply only to the next window
    // begun.
    placeMenuOnFirstUse();
    ImGui::Begin("Menu", nullptr, ImGuiWindowFlags_MenuBar);
    for (const auto& widget : widgetSubscribers)
        widget();
    ImGui::Separator();
    const float framerate = ImGui::GetIO().Framerate;
    // For example, at 60 FPS this prints 16.667 ms/frame (60.0 FPS).
    ImGui::Text("Application average %.3f ms/frame (%.1f FPS)", 1000.0f / framerate, framerate);
    ImGui::End();
    fileDialog_draw();
}

void WOImGui::onResize(int width, int height)
{
    for (const auto& subscriber : resizeSubscribers)
        subscriber(width, height);
}

void WOImGui::subscribe_drawImGuiWidget(std::function<void()> widget) { widgetSubscribers.push_back(std::move(widget)); }

void WOImGui::subscribe_onResize(std::function<void(int, int)> subscriber)
{
    resizeSubscribers.push_back(std::move(subscriber));
}

} // namespace Kelm
