#pragma once

#include <imgui.h>

#include <array>
#include <string>

namespace Kelm
{

// What a markdown renderer hands to the callbacks and takes from the configuration. Nothing in the
// engine renders markdown yet: these records are what its GUI prepares for one.

// A link or an image: the text between the square brackets and the link between the parentheses,
// neither terminated.
struct MarkdownLinkCallbackData
{
    const char* text = nullptr;
    int textLength = 0;
    const char* link = nullptr;
    int linkLength = 0;
    void* userData = nullptr;
    bool isImage = false;
};

struct MarkdownTooltipCallbackData
{
    MarkdownLinkCallbackData linkData;
    const char* linkIcon = "";
};

// How to draw an image: not valid means draw nothing.
struct MarkdownImageData
{
    bool isValid = false;
    // Clicks on the image go to the link callback.
    bool useLinkCallback = false;
    ImTextureID textureId = nullptr;
    ImVec2 size{0, 0};
    ImVec2 uv0{0, 0};
    ImVec2 uv1{1, 1};
    ImVec4 tintColor{1, 1, 1, 1};
    ImVec4 borderColor{0, 0, 0, 0};
};

enum class MarkdownFormatType
{
    normalText,
    heading,
    unorderedList,
    link,
    emphasis
};

// A heading's own font (null: the current font) and whether a separator follows it.
struct MarkdownHeadingFormat
{
    ImFont* font = nullptr;
    bool separator = false;
};

struct MarkdownConfig;

// The element whose formatting starts or ends: its heading level (1 to 3) or emphasis level (1
// italic, 2 strong), and whether the mouse is over it.
struct MarkdownFormatInfo
{
    MarkdownFormatType type = MarkdownFormatType::normalText;
    int level = 0;
    bool itemHovered = false;
    const MarkdownConfig* config = nullptr;
};

using MarkdownLinkCallback = void (*)(MarkdownLinkCallbackData data);
using MarkdownTooltipCallback = void (*)(MarkdownTooltipCallbackData data);
using MarkdownImageCallback = MarkdownImageData (*)(MarkdownLinkCallbackData data);
using MarkdownFormatCallback = void (*)(const MarkdownFormatInfo& info, bool start);

// Headings push their font and end with a separator when asked; links take the hovered-button
// colour and are underlined under the mouse; strong emphasis takes the active-button colour.
void defaultMarkdownFormatCallback(const MarkdownFormatInfo& info, bool start);
// The link (or an image's link) in a tooltip, links headed by the link icon.
void defaultMarkdownTooltipCallback(MarkdownTooltipCallbackData data);

struct MarkdownConfig
{
    static constexpr int headingLevels = 3;

    MarkdownLinkCallback linkCallback = nullptr;
    MarkdownTooltipCallback tooltipCallback = defaultMarkdownTooltipCallback;
    MarkdownImageCallback imageCallback = nullptr;
    std::string linkIcon;
    std::array<MarkdownHeadingFormat, headingLevels> headingFormats{};
    void* userData = nullptr;
    MarkdownFormatCallback formatCallback = defaultMarkdownFormatCallback;
};

} // namespace Kelm
