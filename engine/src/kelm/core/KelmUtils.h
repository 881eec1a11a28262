#pragma once

#include "math/VectorT.h"

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Surface;

namespace Kelm
{

// The non-empty pieces between delimiters; each character of delimiters is one delimiter.
std::vector<std::string> split(std::string_view text, std::string_view delimiters);
// The pieces between the matches of an ECMAScript pattern; an invalid pattern throws std::regex_error.
std::vector<std::string> splitByRegex(const std::string& text, const std::string& pattern);

// Always engaged: an integer prefix tells non-zero, else a leading "false" (any case) is false.
std::optional<bool> parseBool(std::string_view text);
// Longest numeric prefix; no leading blanks or plus sign; empty when there is none or it is out of range.
std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);
std::optional<std::int32_t> parseInt(std::string_view text);
std::optional<std::uint32_t> parseUnsignedInt(std::string_view text);

// The parsed value, or 0 (false) when the text holds no number.
bool toBool(const std::string& text);
float toFloat(const std::string& text);
std::int32_t toInt(const std::string& text);
std::uint32_t toUnsignedInt(const std::string& text);

// The whole file in out; false (out untouched) when it cannot be opened or read.
bool readFileToString(const std::string& path, std::string& out);
// Truncates with overwrite, else appends; false when opening, writing or closing fails.
bool writeStringToFile(const std::string& path, std::string_view text, bool overwrite);

// "file:function:line...\n" of a call site.
std::string sourceLocationToString(const std::source_location& loc = std::source_location::current());

// q11 at (x1, y1), q12 at (x1, y2), q21 at (x2, y1), q22 at (x2, y2).
double bilinearInterpolate(double q11, double q12, double q21, double q22, double x, double x1, double x2,
                           double y, double y1, double y2);
// A new RGBA32 surface of the given size owned by the caller; the source must hold 4-byte pixels
// in the same byte order. Null when the source or the size is unusable.
SDL_Surface* resizeSDLSurfaceBilinear(SDL_Surface* source, int newWidth, int newHeight);

// Hue (0 to 1), saturation, value to red, green, blue in 0 to 1.
Vector hsvToRgb(const Vector& hsv);

} // namespace Kelm
