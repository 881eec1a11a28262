#pragma once

// An ImGui context without a window or renderer, driven frame by frame through ImGuiIO.

#include <imgui.h>
#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace Kelm::test
{

class HeadlessImGui
{
public:
    // The frame's widgets; every helper below runs whole frames of it.
    std::function<void()> draw = [] {};

    HeadlessImGui()
    {
        context = ImGui::CreateContext();
        ImGui::SetCurrentContext(context);
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1280, 800);
        io.DeltaTime = 1.0f / 60.0f;
        io.IniFilename = nullptr;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
        // Key indices of our own: ImGui only compares them.
        for (int key = 0; key < ImGuiKey_COUNT; ++key)
            io.KeyMap[key] = key + 1;
    }
    ~HeadlessImGui() { ImGui::DestroyContext(context); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    void frame()
    {
        ImGui::NewFrame();
        draw();
        ImGui::Render();
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            frame();
    }
    // One frame with time enough passed that the next click is not a double click.
    void pause()
    {
        ImGui::GetIO().DeltaTime = 1.0f;
        frame();
        ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    }

    void moveMouse(ImVec2 position)
    {
        ImGui::GetIO().MousePos = position;
        frame();
    }
    void click(ImVec2 position)
    {
        ImGui::GetIO().MousePos = position;
        mouseButton(true);
        mouseButton(false);
    }
    void doubleClick(ImVec2 position)
    {
        click(position);
        mouseButton(true);
        mouseButton(false);
    }
    void pressKey(ImGuiKey key, bool ctrl = false)
    {
        ImGuiIO& io = ImGui::GetIO();
        io.KeyCtrl = ctrl;
        io.KeysDown[io.KeyMap[key]] = true;
        frame();
        io.KeysDown[io.KeyMap[key]] = false;
        io.KeyCtrl = false;
        frame();
    }
    void type(const std::string& text)
    {
        ImGui::GetIO().AddInputCharactersUTF8(text.c_str());
        frame();
    }
    // A place on the line at height y of the window where the mouse is over the item; empty when
    // the item is not on that line.
    std::optional<ImVec2> findOnLine(const ImGuiWindow* window, float y, ImGuiID id)
    {
        for (float x = window->Pos.x + 1; x < window->Pos.x + window->Size.x; x += 6)
            if (hoveredAt(ImVec2(x, y)) == id)
                return ImVec2(x, y);
        return std::nullopt;
    }
    // Clicks the item found on that line; false when it is not there.
    bool clickOnLine(const ImGuiWindow* window, float y, ImGuiID id)
    {
        const auto place = findOnLine(window, y, id);
        if (place)
            click(*place);
        pause();
        return place.has_value();
    }
    // The middle of the window's first and last line of framed items.
    static float firstLine(const ImGuiWindow* window)
    {
        return window->DC.CursorStartPos.y + ImGui::GetFrameHeight() / 2;
    }
    static float lastLine(const ImGuiWindow* window)
    {
        return window->Pos.y + window->Size.y - GImGui->Style.WindowPadding.y - ImGui::GetFrameHeight() / 2;
    }

    static ImGuiWindow* window(const std::string& name) { return ImGui::FindWindowByName(name.c_str()); }
    // The child window of `parent` made with BeginChild(childId).
    static ImGuiWindow* childWindow(const ImGuiWindow* parent, const std::string& childId)
    {
        for (ImGuiWindow* candidate : GImGui->Windows)
            if (candidate->ParentWindow == parent && std::string(candidate->Name).find("/" + childId + "_") !=
                                                         std::string::npos)
                return candidate;
        return nullptr;
    }
    // The ID of an item with that label drawn straight inside the window.
    static ImGuiID itemId(const ImGuiWindow* window, const std::string& label)
    {
        return ImHashStr(label.c_str(), 0, window->ID);
    }
    // The centre of the row-th line of one-line items from the window's top.
    static ImVec2 rowCentre(const ImGuiWindow* window, int row)
    {
        const float lineHeight = GImGui->FontSize + GImGui->Style.ItemSpacing.y;
        return ImVec2(window->Pos.x + window->Size.x * 0.5f,
                      window->DC.CursorStartPos.y + float(row) * lineHeight + GImGui->FontSize * 0.5f);
    }
    // The centre of the line-th line of framed items (buttons, fields) from the window's top.
    static ImVec2 framedLineCentre(const ImGuiWindow* window, int line)
    {
        return ImVec2(window->DC.CursorStartPos.x + 4,
                      window->DC.CursorStartPos.y + float(line) * ImGui::GetFrameHeightWithSpacing() +
                          ImGui::GetFrameHeight() / 2);
    }
    // The window of the innermost open popup.
    static ImGuiWindow* topPopup()
    {
        return GImGui->OpenPopupStack.empty() ? nullptr : GImGui->OpenPopupStack.back().Window;
    }
    // The item the mouse is over after a frame with the mouse at that place; 0 for none.
    ImGuiID hoveredAt(ImVec2 position)
    {
        moveMouse(position);
        return GImGui->HoveredId;
    }

private:
    void mouseButton(bool down)
    {
        ImGui::GetIO().MouseDown[0] = down;
        frame();
    }

    ImGuiContext* context = nullptr;
};

} // namespace Kelm::test
