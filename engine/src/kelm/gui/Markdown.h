#pragma once

#include "gui/MarkdownConfig.h"

#include <optional>
#include <string>
#include <utility>

namespace Kelm
{

// The engine's markdown configuration: links open through the desktop's opener, images come from
// files through the texture manager, headings use the engine's bold and regular faces at 1.5, 1.25
// and 1.25 times the base size. The heading fonts join the current ImGui context's font atlas at
// the first call in that context (with that call's base size) and are found there afterwards.
MarkdownConfig markdownConfig(float baseSize);

// Runs "xdg-open" with the link as its one argument, no shell between, waits for it and prints the
// command and its exit status (127 when it could not be started). Images open nothing.
void markdownLinkCallback(MarkdownLinkCallbackData data);

// The image file named by the link (quotes removed; found as given, else under the local, else the
// shared multimedia folder), sized by the alt text's width attribute. Not valid when no file is found.
MarkdownImageData markdownImageCallback(MarkdownLinkCallbackData data);

// The number of a ` width="<digits>[.<digits>]"` attribute (at least one blank before it); empty
// without one or when it is too large for a float.
std::optional<float> parseMarkdownImageWidth(const std::string& altText);

// The drawn size of a texture of textureWidth x textureHeight (0 x 0 while loading): an asked width
// keeps the aspect, 0 means the texture's own size, none means 400 wide; then narrowed to the
// available width with the same aspect.
std::pair<float, float> markdownImageSize(std::optional<float> width, int textureWidth, int textureHeight,
                                          float availableWidth);

} // namespace Kelm
