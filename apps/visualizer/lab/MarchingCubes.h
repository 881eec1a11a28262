#pragma once

#include "lab/BlockList.h"
#include "lab/MarchingCubesCell.h"
#include "math/VectorT.h"

#include <array>
#include <cstdint>
#include <functional>

class BaseMesh;

namespace Kelm
{

class ImplicitFunction;

// Marching cubes over a box, one z slab at a time: only two slices of function values are held
// and every grid point is evaluated once, a row at a time. Cells do not share edge points;
// welding merges them. One record serves one generation.
struct MarchingCubes
{
    std::int32_t nx = 0, ny = 0, nz = 0;
    Vector minimum, maximum, size;
    float cellSize = 0;
    // In creation order.
    BlockList<Vector> vertices;
    BlockList<std::array<std::int32_t, 3>> triangles;
    std::int32_t cellTriangles[2 * MarchingCubesCell::kMaxTriangles][3] = {};
    Vector cellVertices[15];
    ImplicitFunction* function = nullptr; // not owned
    // Asked between slabs; true ends the generation with an empty mesh and sets stopped.
    std::function<bool()> stopRequested;
    bool stopped = false;

    // Replaces the target mesh with the zero level of the function inside the box.
    void generate(const Vector& minimumCorner, const Vector& maximumCorner, float cell, BaseMesh* target,
                  ImplicitFunction* implicitFunction);
    void sampleSlice(float* values, std::int32_t k);
    // Bit j % 64 of word j / 64 of each row of the slice is set when point j of the row is inside.
    void insideBitsOfSlice(const float* values, std::uint64_t* bits) const;
    void polygonizeSlab(const float* lower, const float* upper, const std::uint64_t* lowerBits,
                        const std::uint64_t* upperBits, std::int32_t k);
    void appendCell(const MarchingCubesCell& cell);
    void buildMesh(BaseMesh* mesh);
};

} // namespace Kelm
