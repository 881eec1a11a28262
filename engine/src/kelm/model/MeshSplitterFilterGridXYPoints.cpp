/*
 * Sorts a point mesh's indices into XY grid cells for the mesh splitter. The grid is sized from
 * the mesh's bounding box lengths, the cells are laid over the vertex bounds that computeBounds
 * stores, and cellOf places each index in its cell, moving it to the upper layer when it lies
 * above the centre's z. Then each lower-layer cell is measured, and one flat cell folds every bin
 * into one.
 */
#include "model/MeshSplitterFilterGridXYPoints.h"

#include "model/BoundingBox.h"
#include "model/ModelMesh.h"
#include "model/ModelMeshDataShared.h"
#include "model/ModelMeshRenderDataGenerator.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kelm
{

namespace
{

constexpr float thin = 0.001f;

// Truncated; a ratio past what a size can hold is held at the largest size.
std::size_t cellsFor(float ratio)
{
    // Clamping in double before the cast keeps it in range; 2.67 truncates to 2.
    const double largest = static_cast<double>(std::numeric_limits<std::size_t>::max());
    return static_cast<std::size_t>(std::min(static_cast<double>(ratio), largest));
}

// The first cell whose span holds the value; values below the first span fall in the first cell and
// any other value in the last.
std::size_t cellOf(float value, float lowest, float cellSize, std::size_t cells)
{
    // The last cell is never tested, so it takes every value at or past its start, including the
    // top corner.
    for (std::size_t j = 0; j + 1 < cells; ++j)
    {
        const float from = lowest + static_cast<float>(j) * cellSize;
        const float to = lowest + static_cast<float>(j + 1) * cellSize;
        if ((from <= value && value < to) || (j == 0 && value < to))
            return j;
    }
    return cells - 1;
}

bool hasThinSide(const Vector& lengths)
{
    return std::fabs(lengths.x) < thin || std::fabs(lengths.y) < thin || std::fabs(lengths.z) < thin;
}

} // namespace

MeshSplitterFilterGridXYPoints::~MeshSplitterFilterGridXYPoints() = default;

MeshSplitterFilterGridXYPoints::GridSize MeshSplitterFilterGridXYPoints::gridSizeFor(const Vector& boxLengths)
{
    const float lx = boxLengths.x;
    const float ly = boxLengths.y;
    const bool thinX = lx < thin;
    const bool thinY = ly < thin;
    GridSize size;
    // The thin cases are settled before dividing, so no ratio is taken over a side of no length.
    if (thinX)
        size = {1, 2, false};
    else if (lx > ly)
        size = {thinY ? 2 : cellsFor(lx * 2 / ly), 2, false};
    else
        size = {2, cellsFor(ly * 2 / lx), false};
    // With no y extent there is one row, and two columns unless x was thin too, so {5, 0, 0} gives
    // 2 x 1.
    if (thinY)
    {
        size.columns = size.columns == 1 ? 1 : 2;
        size.rows = 1;
    }
    // {2, 10, 20} gives two layers, since z 20 exceeds y 10.
    size.twoLayers = boxLengths.z > ly;
    return size;
}

void MeshSplitterFilterGridXYPoints::computeBounds(const ModelMesh& mesh)
{
    BoundingBox bounds;
    for (const Vector& v : mesh.getMeshDataShared()->getGenerator()->vertices)
        bounds.expandToInclude(v);
    minCorner = bounds.getMin();
    maxCorner = bounds.getMax();
    center = (minCorner + maxCorner) * 0.5f;
    extent = maxCorner - minCorner;
}

std::vector<MeshSplitterFilter::Bin> MeshSplitterFilterGridXYPoints::partition(const ModelMesh& mesh)
{
    const ModelMeshRenderDataGenerator& g = *mesh.getMeshDataShared()->getGenerator();
    const GridSize size = gridSizeFor(mesh.getBoundingBox().getLengths());
    const std::size_t cellsInLayer = size.columns * size.rows;
    // Room for two layers is always made; with one layer the upper half stays empty.
    std::vector<Bin> bins(2 * cellsInLayer);
    computeBounds(mesh);
    const float cellX = extent.x / static_cast<float>(size.columns);
    const float cellY = extent.y / static_cast<float>(size.rows);
    for (const std::uint32_t index : g.indices)
    {
        const Vector& p = g.vertices.at(index);
        const std::size_t column = cellOf(p.x, minCorner.x, cellX, size.columns);
        const std::size_t row = cellOf(p.y, minCorner.y, cellY, size.rows);
        const bool upper = size.twoLayers && p.z > center.z;
        // Row varies fastest, then column, with the upper columns after the lower: with 2 rows and
        // 10 columns, cell (9, 1) is bin 19 below and 39 above.
        bins[row + size.rows * (upper ? size.columns + column : column)].push_back(index);
    }

    bool flat = false;
    // Only lower-layer cells are measured, so the upper layer never forces a merge.
    for (std::size_t b = 0; b < cellsInLayer; ++b)
    {
        BoundingBox cell;
        for (const std::uint64_t index : bins[b])
            cell.expandToInclude(g.vertices[index]);
        fmt::print("{:s}\n", cell.getLengths().toStringWithPrecision(3));
        flat = flat || hasThinSide(cell.getLengths());
    }
    // A merge concatenates every bin, upper layer included, in bin order, so no index is dropped.
    if (!flat)
        return bins;
    fmt::print("Merging!\n");
    Bin all;
    for (const Bin& bin : bins)
        all.insert(all.end(), bin.begin(), bin.end());
    return {all};
}

} // namespace Kelm
