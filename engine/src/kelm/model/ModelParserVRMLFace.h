#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Kelm
{

// One triangle of a VRML shape: three point numbers and the three texture indices read for it.
struct ModelParserVRMLFace
{
    std::array<std::int32_t, 3> points{};
    std::array<std::int32_t, 3> textureIndices{};

    // The first three integers of a face line cut at every ',' and '-' (so "0, 1, 2, -1," gives
    // 0, 1, 2); empty when a piece among the first three holds no digit or the line has fewer.
    static std::optional<std::array<std::int32_t, 3>> readIndices(std::string_view line);
};

} // namespace Kelm
