/*
 * Supplies the engine's markdown settings and callbacks for an ImGui markdown renderer. Heading
 * fonts are looked up by name in the current context's font atlas and added there when missing.
 * Link clicks start the desktop opener as a child process and wait for it. Image links are
 * resolved to a file, loaded through the texture manager asynchronously and sized from the alt
 * text and the texture's current dimensions.
 */
#include "gui/Markdown.h"

#include "core/KelmUtils.h"
#include "core/ManagerEnvironmentConfiguration.h"
#include "gl/ManagerTex.h"

#include <fmt/core.h>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <regex>

extern char** environ;

namespace Kelm
{

namespace
{

// U+F0C1, the chain link of the icon font, in UTF-8.
constexpr const char* linkIcon = "\xef\x83\x81";

// One heading level's face: the file under the shared multimedia folder, its size relative to the
// base size, and whether a separator follows it.
struct HeadingFace
{
    const char* atlasName; // how the font is found again in its atlas
    const char* file;
    float scale;
    bool separator;
};

// Indexed by heading level minus one.
constexpr std::array<HeadingFace, MarkdownConfig::headingLevels> headingFaces = {{
    {"kelm markdown heading 1", "/fonts/UbuntuMono-B.ttf", 1.5f, true},
    {"kelm markdown heading 2", "/fonts/UbuntuMono-B.ttf", 1.25f, true},
    {"kelm markdown heading 3", "/fonts/UbuntuMono-R.ttf", 1.25f, true},
}};

// The name set in headingFont is how fonts from an earlier call in the same context are found
// again; the first match wins.
ImFont* findFont(ImFontAtlas& atlas, const char* name)
{
    for (const ImFontConfig& config : atlas.ConfigData)
        if (std::strcmp(config.Name, name) == 0)
            return config.DstFont;
    return nullptr;
}

// The error_code overload reports unreadable paths as absent instead of throwing.
bool isExistingFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

ImFont* headingFont(const HeadingFace& face, float baseSize)
{
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    if (ImFont* known = findFont(atlas, face.atlasName))
        return known;
    const std::string path = ManagerEnvironmentConfiguration::getSharedMultimediaPath() + face.file;
    // A locked atlas (inside a frame) takes no fonts.
    if (atlas.Locked || !isExistingFile(path))
        return nullptr;
    ImFontConfig config;
    std::snprintf(config.Name, sizeof config.Name, "%s", face.atlasName);
    // The size is base size times scale, so a base of 16 gives 24 for level 1 and 20 for levels 2
    // and 3.
    return atlas.AddFontFromFileTTF(path.c_str(), baseSize * face.scale, &config);
}

int runOpener(const std::string& link)
{
    std::string program = "xdg-open";
    std::string argument = link;
    // posix_spawnp wants mutable strings, hence the local copies. The link goes to the program
    // verbatim as one argument.
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return 127;
    int status = 0;
    // A wait interrupted by a signal is retried; any other failure is reported as 127, like a
    // failed start.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return 127;
    // Normal exit gives its status; death by a signal gives 128 plus the signal number.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string resolveImagePath(const std::string& path)
{
    if (isExistingFile(path))
        return path;
    // The folder and path are joined without adding a separator.
    for (const std::string& folder : {ManagerEnvironmentConfiguration::getLocalMultimediaPath(),
                                      ManagerEnvironmentConfiguration::getSharedMultimediaPath()})
        if (isExistingFile(folder + path))
            return folder + path;
    // If nothing is found, the path is returned unchanged, and loading it then fails.
    return path;
}

} // namespace

MarkdownConfig markdownConfig(float baseSize)
{
    MarkdownConfig config;
    config.linkCallback = markdownLinkCallback;
    config.tooltipCallback = defaultMarkdownTooltipCallback;
    config.imageCallback = markdownImageCallback;
    config.linkIcon = linkIcon;
    for (std::size_t level = 0; level < headingFaces.size(); ++level)
        config.headingFormats[level] = {headingFont(headingFaces[level], baseSize), headingFaces[level].separator};
    config.userData = nullptr;
    config.formatCallback = defaultMarkdownFormatCallback;
    return config;
}

void markdownLinkCallback(MarkdownLinkCallbackData data)
{
    if (data.isImage)
        return;
    // A negative length is treated as empty.
    const std::string link(data.link, static_cast<std::size_t>(std::max(data.linkLength, 0)));
    const int status = runOpener(link);
    fmt::print("Link cmd: {:s}\n", "xdg-open " + link);
    fmt::print("Link return code is {:d}\n", status);
}

std::optional<float> parseMarkdownImageWidth(const std::string& altText)
{
    // Compiled once. Digits must come first and the quotes are required, so ".5", "3e2" and
    // width=300 do not match.
    static const std::regex widthAttribute(R"re(\s+width="([0-9]+(\.[0-9]*)?)")re");
    std::smatch match;
    if (!std::regex_search(altText, match, widthAttribute))
        return std::nullopt;
    return parseFloat(match[1].str());
}

std::pair<float, float> markdownImageSize(std::optional<float> width, int textureWidth, int textureHeight,
                                          float availableWidth)
{
    // A zero height, as in a texture still loading, or a non-positive aspect falls back to 1, so
    // the image is drawn square.
    float aspect = textureHeight != 0 ? float(textureWidth) / float(textureHeight) : 1.0f;
    if (!(aspect > 0.0f))
        aspect = 1.0f;
    std::pair<float, float> size{400.0f, 400.0f / aspect};
    // For 600 x 300 (aspect 2): no width gives 400 x 200, width 300 gives 300 x 150, and width 0
    // gives 600 x 300.
    if (width && *width != 0.0f)
        size = {*width, *width / aspect};
    else if (width)
        size = {float(textureWidth), float(textureHeight)};
    // A window narrower than its padding leaves a negative width: nothing is shown then.
    const float available = std::max(availableWidth, 0.0f);
    // Narrowing keeps the aspect: 300 x 150 with 120 available becomes 120 x 60. With 0 available
    // the result is 0 x 0, and size.first is positive whenever this divides.
    if (size.first > available)
        size = {available, size.second / size.first * available};
    return size;
}

MarkdownImageData markdownImageCallback(MarkdownLinkCallbackData data)
{
    std::string path(data.link, static_cast<std::size_t>(std::max(data.linkLength, 0)));
    // Quotes are stripped anywhere in the path, not only at its ends.
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    const auto width = parseMarkdownImageWidth(std::string(data.text, static_cast<std::size_t>(std::max(data.textLength, 0))));
    const auto texture = ManagerTex::loadTexAsync(resolveImagePath(path), 0, 0, false, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE);
    MarkdownImageData image;
    if (!texture)
        return image;
    const auto shared = texture->getTexDataShared();
    // While the load is pending the texture reports 0 x 0, so the size is recomputed on each call
    // until it loads.
    const auto [w, h] = markdownImageSize(width, shared->width, shared->height, ImGui::GetContentRegionAvail().x);
    image.isValid = true;
    image.useLinkCallback = true;
    // The GL texture name itself is passed as ImGui's texture id.
    image.textureId = reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(shared->getGLTex()));
    image.size = ImVec2(w, h);
    // Textures keep the image's bottom row first.
    image.uv0 = ImVec2(0, 1);
    image.uv1 = ImVec2(1, 0);
    image.tintColor = ImVec4(1, 1, 1, 1);
    image.borderColor = ImVec4(0, 0, 0, 0);
    return image;
}

} // namespace Kelm
