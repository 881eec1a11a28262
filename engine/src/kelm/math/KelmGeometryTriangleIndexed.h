#pragma once

#include "math/VectorT.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Kelm
{

// One triangle of an indexed mesh: three vertex indices in order, and the vertex list they index
// (not owned; null when the caller keeps the list itself).
class KelmGeometryTriangleIndexed
{
public:
    KelmGeometryTriangleIndexed() = default;
    KelmGeometryTriangleIndexed(std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                const std::vector<Vector>* vertexList = nullptr)
        : indices{a, b, c}, vertices(vertexList)
    {
    }

    // Position 0, 1 or 2; any other ends the program after a key press.
    std::uint32_t& operator()(unsigned i);
    const std::uint32_t& operator()(unsigned i) const;

    const std::vector<Vector>* getVertexList() const { return vertices; }
    // Corner i's position from the vertex list, which must be set and hold the index.
    const Vector& corner(unsigned i) const { return (*vertices)[(*this)(i)]; }

private:
    std::array<std::uint32_t, 3> indices{};
    const std::vector<Vector>* vertices = nullptr;
};

} // namespace Kelm
