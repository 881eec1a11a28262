#pragma once

#include "gl/kelmColor4ub.h"
#include "math/VectorT.h"

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelm
{

using GridPoints = std::vector<std::vector<VectorT<double>>>;
using GridColors = std::vector<std::vector<kelmColor4ub>>;

// The narrowest index type for a count of indices: bytes up to 255, shorts up to 65535, else ints.
// Every grid of two or more rows and columns has at least as many indices as points, so the type
// also holds the largest index.
GLenum gridIndexTypeForCount(std::uint64_t count);
// Two triangles per cell of a grid whose point v is row x columns + column, the cells listed column
// by column; none when the grid has a single row or column.
std::vector<std::uint32_t> gridTriangleIndices(std::size_t columns, std::size_t rows);
// Line pairs of a regular grid whose point v is column x rows + row: the lines along X, then those
// along Y.
std::vector<std::uint32_t> gridLineIndices(std::size_t columns, std::size_t rows);
// Two floats per point for pointCount points, row by row: u from 0 at the first point to 1 at the
// end of the first row, v from 1 at the first point to 0 at the start of the last row. A first row
// or column of no extent gives 0 for its coordinate; entries past the points stay 0.
std::vector<float> gridTexCoords(const GridPoints& points, std::size_t pointCount);
// Empty when the points make a grid; else why they do not (no rows, an empty row, rows of different
// lengths).
std::string gridShapeError(const GridPoints& points);

} // namespace Kelm
