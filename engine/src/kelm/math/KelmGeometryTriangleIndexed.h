#pragma once

#include <array>
#include <cstdint>

namespace Kelm
{

// One triangle of an indexed mesh: three vertex indices in order.
class KelmGeometryTriangleIndexed
{
public:
    KelmGeometryTriangleIndexed() = default;
    KelmGeometryTriangleIndexed(std::uint32_t a, std::uint32_t b, std::uint32_t c) : indices{a, b, c} {}

    // Position 0, 1 or 2; any other ends the program after a key press.
    std::uint32_t& operator()(unsigned i);
    const std::uint32_t& operator()(unsigned i) const;

private:
    std::array<std::uint32_t, 3> indices{};
};

} // namespace Kelm
