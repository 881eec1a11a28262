#pragma once

#include <optional>
#include <string_view>

namespace Kelm
{

// One texture point of a VRML file: u then v.
struct TextureVertex
{
    float u = 0;
    float v = 0;

    // Two numbers separated by white space alone, each read up to the first character that cannot
    // continue it ("0.5 0.25," gives (0.5, 0.25)); empty when there are not two, or one is out of range.
    static std::optional<TextureVertex> fromString(std::string_view text);

    // Exact comparison: a NaN never equals anything.
    bool operator==(const TextureVertex& other) const { return u == other.u && v == other.v; }
};

} // namespace Kelm
