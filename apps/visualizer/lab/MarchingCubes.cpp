#include "lab/MarchingCubes.h"

#include "lab/BaseMesh.h"
#include "lab/ImplicitFunction.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

float coordinate(std::int32_t index, float cell, float minimum) { return static_cast<float>(index) * cell + minimum; }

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
        std::vector<float> lower(sliceSize);
        std::vector<float> upper(sliceSize);
        sampleSlice(lower.data(), 0);
        for (std::int32_t k = 1; k < nz; ++k)
        {
            sampleSlice(upper.data(), k);
            polygonizeSlab(lower.data(), upper.data(), k - 1);
            std::swap(lower, upper);
        }
    }
    buildMesh(target);
}

void MarchingCubes::sampleSlice(float* values, std::int32_t k)
{
    const float z = coordinate(k, cellSize, minimum.z);
    for (std::int32_t i = 0; i < nx; ++i)
    {
        const float x = coordinate(i, cellSize, minimum.x);
        for (std::int32_t j = 0; j < ny; ++j)
            values[static_cast<std::size_t>(i) * ny + j] = function->evaluate(Vector(x, coordinate(j, cellSize, minimum.y), z));
    }
}

void MarchingCubes::polygonizeSlab(const float* lower, const float* upper, std::int32_t k)
{
    MarchingCubesCell cell;
    const auto& edgeTable = MarchingCubesCell::edgeTable();
    const float z0 = coordinate(k, cellSize, minimum.z);
    const float z1 = coordinate(k + 1, cellSize, minimum.z);
    const auto below = [](float value) { return value < 0 ? 1 : 0; };
    for (std::int32_t i = 0; i + 1 < nx; ++i)
    {
        // Corner c of the lower face of cell j sits at offset places[c] from row i; the upper face repeats it.
        const float* lowerRow = lower + static_cast<std::size_t>(i) * ny;
        const float* upperRow = upper + static_cast<std::size_t>(i) * ny;
        const float* lowerNext = lowerRow + ny;
        const float* upperNext = upperRow + ny;
        // Cell j + 1's corners 0, 1, 4 and 5 are cell j's corners 3, 2, 7 and 6: carry their
        // sides along the row and read only the four new corners of each cell.
        int caseIndex = below(lowerRow[0]) << 3 | below(lowerNext[0]) << 2 | below(upperRow[0]) << 7 |
                        below(upperNext[0]) << 6;
        for (std::int32_t j = 0; j + 1 < ny; ++j)
        {
            caseIndex = (caseIndex >> 3 & 0x11) | (caseIndex >> 1 & 0x22) | below(lowerNext[j + 1]) << 2 |
                        below(lowerRow[j + 1]) << 3 | below(upperNext[j + 1]) << 6 | below(upperRow[j + 1]) << 7;
            // Most cells lie wholly on one side: their corners are never built.
            if (edgeTable[caseIndex] == 0)
                continue;
            const std::array<std::size_t, 4> places{static_cast<std::size_t>(j), ny + static_cast<std::size_t>(j),
                                                    ny + static_cast<std::size_t>(j) + 1,
                                                    static_cast<std::size_t>(j) + 1};
            const float x0 = coordinate(i, cellSize, minimum.x);
            const float x1 = coordinate(i + 1, cellSize, minimum.x);
            const float y0 = coordinate(j, cellSize, minimum.y);
            const float y1 = coordinate(j + 1, cellSize, minimum.y);
            for (int c = 0; c < 4; ++c)
            {
                cell.values[c] = lowerRow[places[c]];
                cell.values[c + 4] = upperRow[places[c]];
                const float x = (c == 1 || c == 2) ? x1 : x0;
                const float y = (c >= 2) ? y1 : y0;
                cell.corners[c] = Vector(x, y, z0);
                cell.corners[c + 4] = Vector(x, y, z1);
            }
            int vertexCount = 0;
            const int triangleCount = cell.polygonize(cellTriangles, vertexCount, cellVertices);
            const std::int32_t base = vertices.count;
            for (int t = 0; t < triangleCount; ++t)
                triangles.pushFront({cellTriangles[t][0] + base, cellTriangles[t][1] + base, cellTriangles[t][2] + base});
            for (int v = 0; v < vertexCount; ++v)
                vertices.pushFront(cellVertices[v]);
        }
    }
}

void MarchingCubes::buildMesh(BaseMesh* mesh)
{
    mesh->Allocate(vertices.count, triangles.count);
    MeshVertex* out = mesh->GetVertices();
    // The lists grow at their fronts: their heads hold the last items created.
    std::int32_t i = vertices.count;
    for (const auto* node = vertices.head; node != nullptr; node = node->next)
        out[--i] = MeshVertex(node->data.x, node->data.y, node->data.z, 0, 0, 0, MeshColor(255, 255, 255, 255), 0, 0);
    std::uint32_t* indices = mesh->GetIndices();
    std::int32_t t = triangles.count;
    for (const auto* node = triangles.head; node != nullptr; node = node->next)
    {
        --t;
        for (int k = 0; k < 3; ++k)
            indices[3 * t + k] = static_cast<std::uint32_t>(node->data[k]);
    }
    vertices.clear();
    triangles.clear();
}

} // namespace Kelm
