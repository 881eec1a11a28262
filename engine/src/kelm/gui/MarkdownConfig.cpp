/*
 * Implements the default formatting callback, which the renderer calls once at an element's start
 * and once at its end. Every push made at the start has a matching pop at the end, so the two
 * calls must pair.
 */
#include "gui/MarkdownConfig.h"

#include <algorithm>

namespace Kelm
{

namespace
{

void formatHeading(const MarkdownFormatInfo& info, bool start)
{
    if (info.config == nullptr)
        return;
    // Out-of-range levels are clamped, so level 0 uses heading 1's format and level 5 uses heading
    // 3's.
    const int index = std::clamp(info.level, 1, MarkdownConfig::headingLevels) - 1;
    const MarkdownHeadingFormat& format = info.config->headingFormats[static_cast<std::size_t>(index)];
    if (start)
    {
        if (format.font != nullptr)
            ImGui::PushFont(format.font);
        return;
    }
    if (format.font != nullptr)
        ImGui::PopFont();
    // The separator is drawn at the end, after the heading font has been popped.
    if (format.separator)
        ImGui::Separator();
}

void formatLink(const MarkdownFormatInfo& info, bool start)
{
    if (start)
    {
        ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_ButtonHovered]);
        return;
    }
    ImGui::PopStyleColor();
    // The underline is drawn only when hovered, along the bottom edge of the last item, from its
    // lower-left to its lower-right corner.
    if (!info.itemHovered)
        return;
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, max.y), max,
                                        ImGui::GetColorU32(ImGui::GetStyle().Colors[ImGuiCol_ButtonHovered]));
    ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

} // namespace

void defaultMarkdownFormatCallback(const MarkdownFormatInfo& info, bool start)
{
    switch (info.type)
    {
    case MarkdownFormatType::heading: formatHeading(info, start); break;
    case MarkdownFormatType::link: formatLink(info, start); break;
    case MarkdownFormatType::emphasis:
        // Italic, level 1, changes nothing at either call, which keeps pushes and pops balanced.
        if (info.level < 2)
            break;
        if (start)
            ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyle().Colors[ImGuiCol_ButtonActive]);
        else
            ImGui::PopStyleColor();
        break;
    case MarkdownFormatType::normalText:
    case MarkdownFormatType::unorderedList: break;
    }
}

void defaultMarkdownTooltipCallback(MarkdownTooltipCallbackData data)
{
    const MarkdownLinkCallbackData& link = data.linkData;
    if (link.isImage)
        ImGui::SetTooltip("%.*s", link.linkLength, link.link);
    else
        ImGui::SetTooltip("%s Open in browser\n%.*s", data.linkIcon, link.linkLength, link.link);
}

} // namespace Kelm
