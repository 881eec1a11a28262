#include "core/ConfigurationValueRange.h"

#include "core/KelmUtils.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Kelm
{

namespace
{

using Range = ConfigurationValueRange;
using Kind = ConfigurationValueRange::Kind;

constexpr double lowestInt = std::numeric_limits<std::int32_t>::min();
constexpr double lowestFloat = -std::numeric_limits<float>::max();

// Every configuration key the program reads as a number. The ranges are what a user could mean:
// - width, height: a window side in pixels. Mesa's GL_MAX_VIEWPORT_DIMS is 16384 (also its texture
//   and frame-buffer limit, under Xvfb too), and no driver draws a larger viewport; a larger request
//   leaves the program without a window. The windowing takes every side below 1 as 1.
// - minmillisecperframe: the main loop sleeps up to this long every frame and only then sees a
//   shutdown request; at a second a frame it still answers within a second. Its magnitude is taken.
// - createwindow: 0 runs without a window, 1 opens one.
// - vsync: SDL's swap intervals, -1 adaptive, 0 immediate, 1 synchronised.
// - SDL_GL_MULTISAMPLESAMPLES: 2, 4, 8, 16 or 32 samples turn multisampling on, the other counts up to
//   32 turn it off with a note; no driver offers more than 32.
// - NetServerListenPort: a TCP and UDP port; 0 stands for the default 12683.
// - randomnumberseedsource: "SDL_CLOCK" or an unsigned 32-bit seed, whose leading digits count.
// - stereoseperation: the eye offset in metres of the world, up to the default far plane either way.
// - stereoplane: the zero-parallax distance in metres; every negative value stands for half the far
//   plane. At 0 the eyes' frustums divide by zero, and past a thousand times the default far plane
//   the two eyes no longer differ in float precision.
// - glContextVersion: a released OpenGL version (the ES versions are among them); the driver makes no
//   context for another and the program is left without a window.
constexpr std::array<Range, 11> ranges = {{
    {"width", Kind::WholeNumber, lowestInt, 16384},
    {"height", Kind::WholeNumber, lowestInt, 16384},
    {"minmillisecperframe", Kind::WholeNumber, -1000, 1000},
    {"createwindow", Kind::WholeNumber, 0, 1},
    {"vsync", Kind::WholeNumber, -1, 1},
    {"SDL_GL_MULTISAMPLESAMPLES", Kind::WholeNumber, 0, 32},
    {"NetServerListenPort", Kind::WholeNumber, 0, 65535},
    {"randomnumberseedsource", Kind::SeedSource, 0, 4294967295.0},
    {"stereoseperation", Kind::Number, -1000, 1000},
    {"stereoplane", Kind::Number, lowestFloat, 1'000'000, true},
    {"glContextVersion", Kind::GLVersion, 1.0, 4.6}, // the first and the last release, for the reader
}};

// The highest minor version of each major version, 1 to 4.
constexpr std::array<int, 4> highestMinorOfMajor = {5, 1, 3, 6};

bool isConfigurationBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view withoutSurroundingBlanks(std::string_view text)
{
    while (!text.empty() && isConfigurationBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isConfigurationBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The number when it is the whole text.
template <typename T> std::optional<T> wholeTextNumber(std::string_view text)
{
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

bool isReleasedGLVersion(const GLContextVersion& v)
{
    return v.major >= 1 && v.major <= static_cast<int>(highestMinorOfMajor.size()) && v.minor >= 0 &&
           v.minor <= highestMinorOfMajor[static_cast<std::size_t>(v.major - 1)];
}

bool takes(const Range& range, std::string_view text)
{
    const auto within = [&range](double v) {
        return v >= range.minimum && v <= range.maximum && !(range.zeroRefused && v == 0);
    };
    switch (range.kind)
    {
    case Kind::WholeNumber: {
        const auto number = wholeTextNumber<std::int32_t>(text);
        return number && within(*number);
    }
    case Kind::Number: {
        const auto number = wholeTextNumber<float>(text);
        return number && std::isfinite(*number) && within(*number);
    }
    case Kind::SeedSource: return text == "SDL_CLOCK" || parseUnsignedInt(text).has_value();
    case Kind::GLVersion: {
        const auto version = findGLContextVersion(text);
        return version && isReleasedGLVersion(*version);
    }
    }
    return false;
}

std::string boundsText(const Range& range)
{
    const auto maximum = static_cast<long long>(range.maximum);
    if (range.minimum == lowestInt || range.minimum == lowestFloat)
        return fmt::format("up to {:d}", maximum);
    return fmt::format("from {:d} to {:d}", static_cast<long long>(range.minimum), maximum);
}

// "an OpenGL version: 1.0 to 1.5, 2.0 to 2.1, ... or 4.0 to 4.6"
std::string releasedGLVersionsText()
{
    std::string text = "an OpenGL version";
    const std::size_t last = highestMinorOfMajor.size();
    for (std::size_t major = 1; major <= last; ++major)
    {
        const char* joint = major == 1 ? ":" : major == last ? " or" : ",";
        text += fmt::format("{:s} {:d}.0 to {:d}.{:d}", joint, major, major, highestMinorOfMajor[major - 1]);
    }
    return text;
}

} // namespace

std::optional<GLContextVersion> findGLContextVersion(std::string_view text)
{
    for (std::size_t start = 0; start < text.size(); ++start)
    {
        std::size_t i = start;
        while (i < text.size() && isDecimalDigit(text[i]))
            ++i;
        if (i == start || i >= text.size() || text[i] != '.')
            continue;
        const std::size_t minorBegin = ++i;
        while (i < text.size() && isDecimalDigit(text[i]))
            ++i;
        if (i == minorBegin)
            continue;
        const auto major = parseInt(text.substr(start, minorBegin - 1 - start));
        const auto minor = parseInt(text.substr(minorBegin, i - minorBegin));
        if (major && minor)
            return GLContextVersion{*major, *minor};
    }
    return std::nullopt;
}

std::optional<std::string> ConfigurationValueRange::accept(std::string_view text) const
{
    const std::string_view value = withoutSurroundingBlanks(text);
    if (!takes(*this, value))
        return std::nullopt;
    return std::string(value);
}

std::string ConfigurationValueRange::describe() const
{
    switch (kind)
    {
    case Kind::WholeNumber: return "a whole number " + boundsText(*this);
    case Kind::Number: return "a number " + boundsText(*this) + (zeroRefused ? " other than 0" : "");
    case Kind::SeedSource: return "SDL_CLOCK or a whole number " + boundsText(*this);
    case Kind::GLVersion: return releasedGLVersionsText();
    }
    return {};
}

std::span<const ConfigurationValueRange> configurationValueRanges() { return ranges; }

const ConfigurationValueRange* findConfigurationValueRange(std::string_view key)
{
    const auto found = std::find_if(ranges.begin(), ranges.end(), [key](const Range& r) { return r.key == key; });
    return found == ranges.end() ? nullptr : &*found;
}

} // namespace Kelm
