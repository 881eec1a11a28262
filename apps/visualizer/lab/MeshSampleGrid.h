#pragma once

#include "math/VectorT.h"

#include <cstdint>

// The sample grid a mesh was extracted from: point (i, j, k) lies at gridCoordinate(i, cell,
// minimum.x), gridCoordinate(j, cell, minimum.y), gridCoordinate(k, cell, minimum.z), for i below
// nx and so on. A mesh without one has no points.
struct MeshSampleGrid
{
    Kelm::Vector minimum;
    float cell = 0;
    std::int32_t nx = 0, ny = 0, nz = 0;
};

// The one formula for where grid point `index` lies along an axis.
inline float gridCoordinate(std::int32_t index, float cell, float minimum)
{
    return static_cast<float>(index) * cell + minimum;
}
