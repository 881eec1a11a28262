#include "model/MGLRawQuads.h"

namespace Kelm
{

std::vector<std::uint32_t> rawQuadFillIndices(std::uint32_t quadCount)
{
    std::vector<std::uint32_t> indices;
    indices.reserve(6 * static_cast<std::size_t>(quadCount));
    for (std::uint32_t i = 0; i < quadCount; ++i)
    {
        const std::uint32_t b = 4 * i;
        indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 3, b});
    }
    return indices;
}

std::vector<std::uint32_t> rawQuadOutlineIndices(std::uint32_t quadCount)
{
    std::vector<std::uint32_t> indices;
    indices.reserve(8 * static_cast<std::size_t>(quadCount));
    for (std::uint32_t i = 0; i < quadCount; ++i)
    {
        const std::uint32_t b = 4 * i;
        indices.insert(indices.end(), {b, b + 1, b + 1, b + 2, b + 2, b + 3, b + 3, b});
    }
    return indices;
}

} // namespace Kelm
