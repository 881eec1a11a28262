#pragma once

#include <cstdint>
#include <vector>

namespace Kelm
{

// Two triangles per quad of four consecutive corners: 4i, 4i + 1, 4i + 2, 4i + 2, 4i + 3, 4i.
std::vector<std::uint32_t> rawQuadFillIndices(std::uint32_t quadCount);
// The four edges of each quad as line pairs: 4i, 4i + 1, 4i + 1, 4i + 2, 4i + 2, 4i + 3, 4i + 3, 4i.
std::vector<std::uint32_t> rawQuadOutlineIndices(std::uint32_t quadCount);

} // namespace Kelm
