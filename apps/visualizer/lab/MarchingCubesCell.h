#pragma once

#include "math/VectorT.h"

#include <array>
#include <cstdint>

namespace Kelm
{

// One cube of the sample grid. Corners 0-3 lie on the lower z face counter-clockwise from
// (x0, y0), corners 4-7 above them; edge e runs between the corners that kEdgeCorners[e] names.
struct MarchingCubesCell
{
    Vector corners[8];
    float values[8];

    static constexpr int kMaxTriangles = 5;
    static constexpr int kMaxVertices = 12;
    static constexpr std::array<std::array<int, 2>, 12> kEdgeCorners{
        {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};

    // Bit e of entry c is set when edge e crosses the surface in case c (bit i of c: corner i is inside).
    static const std::array<std::uint32_t, 256>& edgeTable();
    // Per case the crossing edges three per triangle, ended by -1.
    static const std::array<std::array<std::int8_t, 16>, 256>& triangleTable();

    // Writes the cell's triangles as cell-local vertex indices and its vertices; returns the
    // triangle count. A value below zero is inside; zero and NaN are outside.
    int polygonize(std::int32_t (*triangles)[3], int& vertexCount, Vector* vertices) const;
};

} // namespace Kelm
