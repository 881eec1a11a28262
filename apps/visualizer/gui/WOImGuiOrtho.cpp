/*
 * Places the cursor window each frame and shows cursorText, the world position the view writes;
 * New runs onCreate before returning the window.
 */
#include "gui/WOImGuiOrtho.h"

#include "gui/AppWindowLayout.h"

#include <imgui.h>

namespace Kelm
{

WOImGuiOrtho* WOImGuiOrtho::New()
{
    auto* window = new WOImGuiOrtho();
    window->onCreate();
    return window;
}

void WOImGuiOrtho::drawImGui_for_this_frame()
{
    AppWindowLayout::placeCursorWindow();
    ImGui::Begin("Cursor Position");
    ImGui::Text("%s", cursorText.c_str());
    ImGui::End();
}

void WOImGuiOrtho::onUnused() {}

} // namespace Kelm
