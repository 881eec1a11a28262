#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Kelm
{

// Texels from a glyph edge to where the map saturates at 0 (outside) or 255 (inside).
inline constexpr float distanceMapSpread = 8.0f;

// The signed distance from each texel centre to the nearest edge of the anti-aliased shapes in an
// 8-bit coverage image of width x height bytes (rows one after another), as bytes: 128 on the edge,
// 128 + 128 d / distanceMapSpread for a distance d in texels, positive inside, clamped to 0..255.
// An edge texel is one partly covered, or a full or empty one beside its opposite; its coverage
// places the edge inside it, as if the edge ran straight across it.
std::vector<std::uint8_t> makeDistanceMap(const std::uint8_t* coverage, std::size_t width, std::size_t height);

} // namespace Kelm
