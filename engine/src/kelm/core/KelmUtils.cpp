/*
 * Text splitting, number and boolean parsing, whole-file reading and writing, bilinear
 * interpolation, surface resizing and HSV conversion for the engine. The parse functions all go
 * through fromChars, and the to* forms fall back to zero or false when parsing fails. parseBool
 * tries parseInt before looking for the word "false". resizeSDLSurfaceBilinear calls sampleAxis
 * once for each destination row and column to find the source pixels and weights for that pixel.
 */
#include "core/KelmUtils.h"

#include "core/KelmRegex.h"

#include <SDL.h>
#include <fmt/core.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>

namespace Kelm
{

namespace
{

// from_chars reads the longest number at the front and the end pointer is ignored, so "12abc"
// gives 12; a missing number or an out-of-range value sets ec and gives no value.
template <typename T> std::optional<T> fromChars(std::string_view text)
{
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    return value;
}

bool isBlank(char ch)
{
    // Space and the characters tab through carriage return, codes 9 to 13.
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

bool startsWithFalseAnyCase(std::string_view text)
{
    static constexpr std::string_view word = "false";
    if (text.size() < word.size())
        return false;
    // Only the first five characters are compared, each lowercased, so "FALSE" and "falsehood"
    // both match.
    return std::equal(word.begin(), word.end(), text.begin(), [](char w, char t) {
        return w == static_cast<char>(std::tolower(static_cast<unsigned char>(t)));
    });
}

std::string where(const std::source_location& loc)
{
    return fmt::format("{:s}:{:s}:{:d}", loc.file_name(), loc.function_name(), loc.line());
}

// Where destination pixel `index` falls along one source axis, in normalised coordinates.
struct AxisSample
{
    int index;        // the source pixel before it
    int next;         // the one after, held at the last pixel at the far edge
    float position;   // its centre
    float centre;     // centre of `index`
    float nextCentre; // centre of the pixel after `index`
};

// With source 4 and destination 8, pixel 0 gives s = 0.25, index 0, next 1, position 0.0625,
// centre 0.125 and nextCentre 0.375. Pixel 7 gives s = 3.75, index 3, next held at 3, and
// nextCentre 1.125, which lies past the edge.
AxisSample sampleAxis(int destination, int sourceSize, int destinationSize)
{
    const float size = static_cast<float>(sourceSize);
    const float s = (static_cast<float>(destination) + 0.5f) * size / static_cast<float>(destinationSize);
    const int index = std::min(static_cast<int>(std::floor(std::abs(s - 0.5f))), sourceSize - 1);
    return {index, std::min(index + 1, sourceSize - 1), s / size, (static_cast<float>(index) + 0.5f) / size,
            (static_cast<float>(index) + 1.5f) / size};
}

} // namespace

std::vector<std::string> split(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> pieces;
    std::string_view rest = text;
    while (true)
    {
        const std::size_t pos = rest.find_first_of(delimiters);
        if (pos == std::string_view::npos)
        {
            if (!rest.empty())
                pieces.emplace_back(rest);
            break;
        }
        // Two delimiters in a row, or a delimiter at the start, give no empty piece; with no
        // delimiters at all, the whole non-empty text is one piece.
        if (pos > 0)
            pieces.emplace_back(rest.substr(0, pos));
        rest.remove_prefix(pos + 1);
    }
    return pieces;
}

std::vector<std::string> splitByRegex(const std::string& text, const std::string& pattern)
{
    // The pattern is compiled before the empty check, so an invalid pattern throws even for empty
    // text.
    const std::regex re(pattern, std::regex::ECMAScript);
    if (text.empty())
        return {};
    // Submatch -1 yields the text between matches rather than the matches themselves.
    return {std::sregex_token_iterator(text.begin(), text.end(), re, -1), std::sregex_token_iterator()};
}

std::optional<bool> parseBool(std::string_view text)
{
    if (text.empty())
        return false;
    // A numeric prefix decides first: "2" is true and "0" is false. Leading blanks are skipped
    // only for the word test that follows.
    if (const auto number = parseInt(text))
        return *number != 0;
    const auto firstNonBlank = std::find_if_not(text.begin(), text.end(), isBlank);
    return !startsWithFalseAnyCase(text.substr(static_cast<std::size_t>(firstNonBlank - text.begin())));
}

std::optional<double> parseDouble(std::string_view text)
{
    return fromChars<double>(text);
}

std::optional<float> parseFloat(std::string_view text)
{
    return fromChars<float>(text);
}

std::optional<std::int32_t> parseInt(std::string_view text)
{
    return fromChars<std::int32_t>(text);
}

std::optional<std::uint32_t> parseUnsignedInt(std::string_view text)
{
    return fromChars<std::uint32_t>(text);
}

bool toBool(const std::string& text)
{
    return parseBool(text).value_or(false);
}

float toFloat(const std::string& text)
{
    return parseFloat(text).value_or(0.0f);
}

std::int32_t toInt(const std::string& text)
{
    return parseInt(text).value_or(0);
}

std::uint32_t toUnsignedInt(const std::string& text)
{
    return parseUnsignedInt(text).value_or(0u);
}

bool readFileToString(const std::string& path, std::string& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::string content;
    std::array<char, 1 << 16> chunk{};
    // Read until the end rather than trusting a size taken up front: any length, and files that grow.
    while (file.read(chunk.data(), chunk.size()) || file.gcount() > 0)
        content.append(chunk.data(), static_cast<std::size_t>(file.gcount()));
    // Reaching the end sets only eof and fail; bad marks a real read error, and out is then left
    // untouched.
    if (file.bad())
        return false;
    out = std::move(content);
    return true;
}

bool writeStringToFile(const std::string& path, std::string_view text, bool overwrite)
{
    std::ofstream file(path, std::ios::binary | (overwrite ? std::ios::trunc : std::ios::app));
    if (!file.is_open())
    {
        fmt::print("WARNING: {:s}, could not open file {:s}...", where(std::source_location::current()), path);
        return false;
    }
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing and closing before the fail check means a write error that appears only when the
    // buffer is emptied still returns false.
    file.flush();
    file.close();
    if (file.fail())
    {
        fmt::print("WARNING: {:s}, could not write file {:s}...", where(std::source_location::current()), path);
        return false;
    }
    return true;
}

std::string sourceLocationToString(const std::source_location& loc)
{
    return where(loc) + "...\n";
}

double bilinearInterpolate(double q11, double q12, double q21, double q22, double x, double x1, double x2, double y,
                           double y1, double y2)
{
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const bool dxZero = std::abs(dx) < 1e-5;
    const bool dyZero = std::abs(dy) < 1e-5;
    // With both spans near zero the four corners are treated as one point. With one span near zero
    // the result is linear along the other axis: q11 = 0, q21 = 10, x from 0 to 2, x = 1 gives 5.
    if (dxZero && dyZero)
        return q11;
    if (dxZero)
        return q11 + (q12 - q11) * (y - y1) / dy;
    if (dyZero)
        return q11 + (q21 - q11) * (x - x1) / dx;
    return (q11 * (x2 - x) * (y2 - y) + q21 * (x - x1) * (y2 - y) + q12 * (x2 - x) * (y - y1) +
            q22 * (x - x1) * (y - y1)) /
           (dx * dy);
}

SDL_Surface* resizeSDLSurfaceBilinear(SDL_Surface* source, int newWidth, int newHeight)
{
    if (source == nullptr || source->format->BytesPerPixel != 4 || source->w <= 0 || source->h <= 0 ||
        newWidth <= 0 || newHeight <= 0)
        return nullptr;
    // These masks put red in the lowest byte and alpha in the highest. The source bytes are copied
    // channel by channel without reordering, so the source must already hold its bytes in this
    // order.
    SDL_Surface* result =
        SDL_CreateRGBSurface(0, newWidth, newHeight, 32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (result == nullptr)
        return nullptr;
    // The pixel pointers are read only while both surfaces are locked, and the locks are released
    // in reverse order.
    SDL_LockSurface(source);
    SDL_LockSurface(result);
    const auto* src = static_cast<const unsigned char*>(source->pixels);
    auto* dst = static_cast<unsigned char*>(result->pixels);
    const auto pixel = [&](int column, int row) {
        return src + static_cast<std::size_t>(row) * static_cast<std::size_t>(source->pitch) +
               4 * static_cast<std::size_t>(column);
    };
    for (int i = 0; i < newHeight; ++i)
    {
        const AxisSample row = sampleAxis(i, source->h, newHeight);
        for (int j = 0; j < newWidth; ++j)
        {
            const AxisSample col = sampleAxis(j, source->w, newWidth);
            // The weights are the usual bilinear ones over the cell between the two neighbouring
            // centres. For pixel 0 in the sampleAxis example they are 1.25 and -0.25 along that
            // axis.
            const float area = (col.nextCentre - col.centre) * (row.nextCentre - row.centre);
            const std::array<float, 4> weights{(col.nextCentre - col.position) * (row.nextCentre - row.position) / area,
                                               (col.position - col.centre) * (row.nextCentre - row.position) / area,
                                               (col.nextCentre - col.position) * (row.position - row.centre) / area,
                                               (col.position - col.centre) * (row.position - row.centre) / area};
            const std::array<const unsigned char*, 4> neighbours{pixel(col.index, row.index),
                                                                 pixel(col.next, row.index),
                                                                 pixel(col.index, row.next), pixel(col.next, row.next)};
            unsigned char* out = dst + static_cast<std::size_t>(i) * static_cast<std::size_t>(result->pitch) +
                                 4 * static_cast<std::size_t>(j);
            for (std::size_t channel = 0; channel < 4; ++channel)
            {
                float sum = 0.0f;
                for (std::size_t n = 0; n < 4; ++n)
                    sum += weights[n] * (static_cast<float>(neighbours[n][channel]) / 255.0f);
                // Outside the centre grid the weights extrapolate; keep the byte in range.
                out[channel] = static_cast<unsigned char>(std::clamp(static_cast<int>(sum * 255.0f), 0, 255));
            }
        }
    }
    SDL_UnlockSurface(result);
    SDL_UnlockSurface(source);
    return result;
}

Vector hsvToRgb(const Vector& hsv)
{
    const float h = hsv.x;
    const float s = hsv.y;
    const float v = hsv.z;
    // c is the hue in degrees, and c / 60 counts sixths of a turn: k is the sector and f the
    // fraction into it.
    const float c = h * 360.0f;
    // A hue that is not finite, or whose sixths pass an int, falls in no sector: converting it was
    // undefined (a terrain with an infinite height gave one).
    if (!(std::abs(c / 60.0f) < 2147483648.0f))
        return {};
    const int k = static_cast<int>(c / 60.0f);
    const float f = c / 60.0f - static_cast<float>(k);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float t = (1.0f - (1.0f - f) * s) * v;
    // Whole turns are removed from the sector. Hue 1.25 gives c = 450, k = 7 and f = 0.5; 7 - 6 =
    // 1 picks case 1, giving (q, v, p).
    switch (k - 6 * static_cast<int>(c / 360.0f))
    {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    case 5: return {v, p, q};
    default: return {};
    }
}

} // namespace Kelm
