#include "model/TextureVertex.h"

#include <charconv>

namespace Kelm
{

namespace
{

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The number at the start of text, after blanks and an optional '+'; text then starts behind it.
std::optional<float> readTextureNumber(std::string_view& text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
    if (ec != std::errc())
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

} // namespace

std::optional<TextureVertex> TextureVertex::fromString(std::string_view text)
{
    const auto u = readTextureNumber(text);
    if (!u || text.empty() || !isBlank(text.front()))
        return std::nullopt;
    const auto v = readTextureNumber(text);
    if (!v)
        return std::nullopt;
    return TextureVertex{*u, *v};
}

} // namespace Kelm
