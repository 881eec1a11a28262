#include "lab/MarchingCubes.h"

#include "lab/BaseMesh.h"
#include "lab/ImplicitFunction.h"
#include "lab/MeshSampleGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Kelm
{

namespace
{

// Grid points along one axis: whole cells in the extent plus one; none for an empty or
// inverted extent.
std::int32_t pointCount(float extent, float cell)
{
    const float cells = extent / cell;
    if (!(cells >= 0) || !std::isfinite(cells))
        return 0;
    return static_cast<std::int32_t>(std::min(cells, 2147483646.0f)) + 1;
}


constexpr std::size_t kBitsPerWord = 64;

std::size_t wordsPerRow(std::int32_t ny) { return (static_cast<std::size_t>(ny) + kBitsPerWord - 1) / kBitsPerWord; }

// Bit j % 64 of word j / 64 is set when values[j] is below zero; zero and NaN are not.
void insideBits(const float* values, std::int32_t count, std::uint64_t* words)
{
    for (std::size_t w = 0; w < wordsPerRow(count); ++w)
    {
        const std::size_t first = w * kBitsPerWord;
        const std::size_t end = std::min(first + kBitsPerWord, static_cast<std::size_t>(count));
        std::uint64_t bits = 0;
        std::size_t j = first;
#if defined(__SSE2__)
        const __m128 zero = _mm_setzero_ps();
        for (; j + 4 <= end; j += 4)
            bits |= static_cast<std::uint64_t>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(values + j), zero)))
                    << (j - first);
#endif
        for (; j < end; ++j)
            bits |= static_cast<std::uint64_t>(values[j] < 0 ? 1 : 0) << (j - first);
        words[w] = bits;
    }
}

} // namespace

void MarchingCubes::generate(const Vector& minimumCorner, const Vector& maximumCorner, float cell, BaseMesh* target,
                             ImplicitFunction* implicitFunction)
{
    function = implicitFunction;
    cellSize = cell;
    minimum = minimumCorner;
    maximum = maximumCorner;
    size = maximum - minimum;
    nx = pointCount(size.x, cellSize);
    ny = pointCount(size.y, cellSize);
    nz = pointCount(size.z, cellSize);

    if (nx > 0 && ny > 0 && nz > 0)
    {
        const auto sliceSize = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
        const std::size_t bitsSize = static_cast<std::size_t>(nx) * wordsPerRow(ny);
        std::vector<float> lower(sliceSize);
        std::vector<float> upper(sliceSize);
        std::vector<std::uint64_t> lowerBits(bitsSize);
        std::vector<std::uint64_t> upperBits(bitsSize);
        sampleSlice(lower.data(), 0);
        insideBitsOfSlice(lower.data(), lowerBits.data());
        for (std::int32_t k = 1; k < nz; ++k)
        {
            if (stopRequested && stopRequested())
            {
                stopped = true;
                vertices.clear();
                triangles.clear();
                break;
            }
            sampleSlice(upper.data(), k);
            insideBitsOfSlice(upper.data(), upperBits.data());
            polygonizeSlab(lower.data(), upper.data(), lowerBits.data(), upperBits.data(), k - 1);
            std::swap(lower, upper);
            std::swap(lowerBits, upperBits);
        }
    }
    buildMesh(target);
}

void MarchingCubes::sampleSlice(float* values, std::int32_t k)
{
    const float z = gridCoordinate(k, cellSize, minimum.z);
    for (std::int32_t i = 0; i < nx; ++i)
        function->evaluateRow(gridCoordinate(i, cellSize, minimum.x), minimum.y, cellSize, z, ny,
                              values + static_cast<std::size_t>(i) * ny);
}

namespace
{

// Bit b of the result: a cell whose corners along the row are points b and b + 1 of the word's stretch.
std::uint64_t withNextPoint(std::uint64_t word, std::uint64_t nextWord) { return word >> 1 | nextWord << 63; }

// The inside bits of the four rows of points around a row of cells.
using RowBits = std::array<const std::uint64_t*, 4>;

// Bit b is set when cell 64 w + b of the row has corners on both sides.
std::uint64_t crossedCells(const RowBits& rows, std::size_t w, std::size_t words, std::size_t cellsPerRow)
{
    std::uint64_t anyInside = 0, allInside = ~std::uint64_t{0};
    for (const std::uint64_t* row : rows)
    {
        const std::uint64_t pairs = withNextPoint(row[w], w + 1 < words ? row[w + 1] : 0);
        anyInside |= row[w] | pairs;
        allInside &= row[w] & pairs;
    }
    std::uint64_t crossed = anyInside & ~allInside;
    const std::size_t first = w * kBitsPerWord;
    if (cellsPerRow - first < kBitsPerWord)
        crossed &= (std::uint64_t{1} << (cellsPerRow - first)) - 1;
    return crossed;
}

} // namespace

void MarchingCubes::insideBitsOfSlice(const float* values, std::uint64_t* bits) const
{
    const std::size_t words = wordsPerRow(ny);
    for (std::int32_t i = 0; i < nx; ++i)
        insideBits(values + static_cast<std::size_t>(i) * ny, ny, bits + static_cast<std::size_t>(i) * words);
}

void MarchingCubes::polygonizeSlab(const float* lower, const float* upper, const std::uint64_t* lowerBits,
                                   const std::uint64_t* upperBits, std::int32_t k)
{
    if (nx < 2 || ny < 2)
        return;
    MarchingCubesCell cell;
    const float z0 = gridCoordinate(k, cellSize, minimum.z);
    const float z1 = gridCoordinate(k + 1, cellSize, minimum.z);
    const std::size_t words = wordsPerRow(ny);
    const std::size_t cellsPerRow = static_cast<std::size_t>(ny) - 1;
    for (std::int32_t i = 0; i + 1 < nx; ++i)
    {
        // Points of rows i and i + 1 in both slices: a cell is crossed unless its eight corners
        // all lie on one side. Most cells lie wholly on one side and are never built.
        const std::size_t rowStart = static_cast<std::size_t>(i) * words;
        const RowBits rows{lowerBits + rowStart, lowerBits + rowStart + words, upperBits + rowStart,
                           upperBits + rowStart + words};
        const float* lowerRow = lower + static_cast<std::size_t>(i) * ny;
        const float* upperRow = upper + static_cast<std::size_t>(i) * ny;
        const float x0 = gridCoordinate(i, cellSize, minimum.x);
        const float x1 = gridCoordinate(i + 1, cellSize, minimum.x);
        for (std::size_t w = 0; w < words; ++w)
        {
            const std::size_t first = w * kBitsPerWord;
            std::uint64_t crossed = crossedCells(rows, w, words, cellsPerRow);
            for (; crossed != 0; crossed &= crossed - 1)
            {
                const std::size_t j = first + static_cast<std::size_t>(std::countr_zero(crossed));
                // Corner c of the lower face sits at places[c] from row i; the upper face repeats it.
                const std::array<std::size_t, 4> places{j, ny + j, ny + j + 1, j + 1};
                const float y0 = gridCoordinate(static_cast<std::int32_t>(j), cellSize, minimum.y);
                const float y1 = gridCoordinate(static_cast<std::int32_t>(j) + 1, cellSize, minimum.y);
                for (std::size_t c = 0; c < 4; ++c)
                {
                    cell.values[c] = lowerRow[places[c]];
                    cell.values[c + 4] = upperRow[places[c]];
                    const float x = (c == 1 || c == 2) ? x1 : x0;
                    const float y = (c >= 2) ? y1 : y0;
                    cell.corners[c] = Vector(x, y, z0);
                    cell.corners[c + 4] = Vector(x, y, z1);
                }
                appendCell(cell);
            }
        }
    }
}

void MarchingCubes::appendCell(const MarchingCubesCell& cell)
{
    int vertexCount = 0;
    const int triangleCount = cell.polygonize(cellTriangles, vertexCount, cellVertices);
    const auto base = static_cast<std::int32_t>(vertices.size());
    std::array<std::int32_t, 3>* out = triangles.extend(static_cast<std::size_t>(triangleCount));
    for (int t = 0; t < triangleCount; ++t)
        out[t] = {cellTriangles[t][0] + base, cellTriangles[t][1] + base, cellTriangles[t][2] + base};
    vertices.append(cellVertices, static_cast<std::size_t>(vertexCount));
}

void MarchingCubes::buildMesh(BaseMesh* mesh)
{
    // Built aside and handed over: the mesh's arrays are written once, not zeroed first.
    LargeArray<MeshVertex> meshVertices;
    meshVertices.reserve(vertices.size());
    vertices.forEach([&meshVertices](const Vector& p) {
        meshVertices.emplace_back(p.x, p.y, p.z, 0, 0, 0, MeshColor(255, 255, 255, 255), 0, 0);
    });
    LargeArray<std::uint32_t> indices;
    indices.reserve(3 * triangles.size());
    triangles.forEach([&indices](const std::array<std::int32_t, 3>& triangle) {
        for (const std::int32_t index : triangle)
            indices.push_back(static_cast<std::uint32_t>(index));
    });
    mesh->Adopt(std::move(meshVertices), std::move(indices));
    // Every vertex lies on an edge of this grid, which lets welding merge copies by their edge.
    mesh->SetSampleGrid({minimum, cellSize, nx, ny, nz});
    vertices.clear();
    triangles.clear();
}

} // namespace Kelm
