#include "gui/AppWindowLayout.h"

#include <imgui.h>

namespace Kelm
{

namespace
{

// The glide-slope window's width fits its tabs and its widest row, the camera's distance field.
constexpr float kGlideSlopeWidth = 440;
constexpr float kGlideSlopeHeight = 560;

float margin() { return ImGui::GetStyle().WindowPadding.x; }

// The menu's title bar, menu bar, separator and frame-rate line.
float menuHeight() { return 3 * ImGui::GetFrameHeightWithSpacing() + 2 * ImGui::GetStyle().WindowPadding.y; }

void placeOnFirstUse(float x, float y, float width, float height)
{
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(viewport->WorkPos.x + x, viewport->WorkPos.y + y), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_FirstUseEver);
}

} // namespace

void AppWindowLayout::placeLabWindow()
{
    // Its contents never change, so its size follows them (0 fits an axis to the contents).
    placeOnFirstUse(margin(), 2 * margin() + menuHeight(), 0, 0);
}

void AppWindowLayout::placeGlideSlopeWindow()
{
    const float right = ImGui::GetMainViewport()->WorkSize.x - margin();
    placeOnFirstUse(right - kGlideSlopeWidth, margin(), kGlideSlopeWidth, kGlideSlopeHeight);
}

void AppWindowLayout::placeCursorWindow()
{
    const ImGuiStyle& style = ImGui::GetStyle();
    const float width = ImGui::CalcTextSize("Cursor Position: -10000000 -10000000").x + 2 * style.WindowPadding.x;
    const float height = ImGui::GetFrameHeight() + ImGui::GetTextLineHeightWithSpacing() + 2 * style.WindowPadding.y;
    const float bottom = ImGui::GetMainViewport()->WorkSize.y - margin();
    placeOnFirstUse(margin(), bottom - height, width, height);
}

} // namespace Kelm
