#include "lab/GridEdgeWeld.h"

#include "lab/VertexWeldGrid.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <memory>

namespace
{

// How much farther than epsilon a vertex must lie from every vertex of another edge: far more
// than the few roundings of a float distance, which are relative to the distance itself.
constexpr double kMargin = 1.001;
// Longer axes are left to the search, to bound the check of their spacing.
constexpr std::int32_t kMostPointsPerAxis = 1 << 24;

// Parallel grid lines lie a spacing apart, so two points of different edges can only meet near a
// grid point when the spacing leaves room for a point farther than epsilon from both ends.
bool spacingAllowsShortcut(const MeshSampleGrid& grid, float epsilon)
{
    const std::array<std::int32_t, 3> counts{grid.nx, grid.ny, grid.nz};
    const std::array<float, 3> minimum{grid.minimum.x, grid.minimum.y, grid.minimum.z};
    const double least = 2 * kMargin * epsilon;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (counts[axis] < 1 || counts[axis] > kMostPointsPerAxis)
            return false;
        double previous = gridCoordinate(0, grid.cell, minimum[axis]);
        if (!std::isfinite(previous))
            return false;
        for (std::int32_t m = 1; m < counts[axis]; ++m)
        {
            const double next = gridCoordinate(m, grid.cell, minimum[axis]);
            if (!(next - previous >= least) || !std::isfinite(next))
                return false;
            previous = next;
        }
    }
    return true;
}

enum class Placement
{
    Off,   // not on a grid edge: the shortcut does not hold
    Clear, // farther than epsilon (with margin) from both ends of its edge
    Near,  // within reach of a grid point, where another edge's points may be as near
};

struct EdgePlace
{
    Placement placement = Placement::Off;
    bool gridPoint = false;
    std::uint64_t edge = 0; // 3 * ((k * nx + i) * ny + j) + axis of the edge's lower point
    std::int32_t level = 0; // k
    int axis = 0;
};

// The grid edge a vertex lies on, from its position: two of its coordinates must be grid
// coordinates exactly, as the extraction writes them, and the third between the edge's ends.
// A grid point itself is near, on no one edge.
EdgePlace placeOnGrid(const Kelm::Vector& p, const MeshSampleGrid& grid, double reach)
{
    const std::array<std::int32_t, 3> counts{grid.nx, grid.ny, grid.nz};
    const std::array<float, 3> minimum{grid.minimum.x, grid.minimum.y, grid.minimum.z};
    const std::array<float, 3> at{p.x, p.y, p.z};
    std::array<std::int32_t, 3> index{};
    int along = -1;
    for (int axis = 0; axis < 3; ++axis)
    {
        const double cells = (static_cast<double>(at[axis]) - minimum[axis]) / grid.cell;
        if (!(cells > -1 && cells < counts[axis]))
            return {};
        const auto nearest = std::clamp(static_cast<std::int32_t>(std::lround(cells)), 0, counts[axis] - 1);
        if (gridCoordinate(nearest, grid.cell, minimum[axis]) == at[axis])
        {
            index[axis] = nearest;
            continue;
        }
        if (along != -1)
            return {};
        along = axis;
        index[axis] = std::clamp(static_cast<std::int32_t>(std::floor(cells)), 0, std::max(counts[axis] - 2, 0));
    }
    if (along == -1)
        return {Placement::Near, true, 0, 0, 0};
    std::int32_t& low = index[along];
    const auto coordinate = [&](std::int32_t m) { return gridCoordinate(m, grid.cell, minimum[along]); };
    if (low > 0 && at[along] < coordinate(low))
        --low;
    else if (low + 2 < counts[along] && at[along] > coordinate(low + 1))
        ++low;
    const double start = coordinate(low), end = coordinate(low + 1), position = at[along];
    if (low + 1 >= counts[along] || !(position > start && position < end))
        return {};
    const auto point = (static_cast<std::uint64_t>(index[2]) * static_cast<std::uint64_t>(grid.nx) +
                        static_cast<std::uint64_t>(index[0])) *
                           static_cast<std::uint64_t>(grid.ny) +
                       static_cast<std::uint64_t>(index[1]);
    const bool near = position - start < reach || end - position < reach;
    return {near ? Placement::Near : Placement::Clear, false, 3 * point + static_cast<std::uint64_t>(along), index[2],
            along};
}

// The edges of the two latest z levels of the grid, each in a slot of its own: an extraction
// walks the grid slab by slab, so the copies of an edge point all come while the level of its
// edge is one of the two latest. A vertex of an older level ends the shortcut.
class EdgeWindow
{
public:
    struct Entry
    {
        std::int32_t index; // what welding made of the edge's first vertex; -1: its vertices are searched
        float along;        // the first vertex's coordinate along the edge
    };

    // An entry is read only under its own key, so the entries need no first value.
    explicit EdgeWindow(std::size_t edgesPerLevel)
        : keys(2 * edgesPerLevel, kEmpty), entries(std::make_unique_for_overwrite<Entry[]>(2 * edgesPerLevel))
    {
    }

    static std::size_t edgesPerLevel(const MeshSampleGrid& grid)
    {
        return 3 * static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
    }

    bool admits(std::int32_t level)
    {
        latest = std::max(latest, level);
        return level >= latest - 1;
    }

    // The entry of the edge, or nullptr for an edge not met yet.
    Entry* find(std::uint64_t edge)
    {
        const std::size_t slot = edge % keys.size();
        return keys[slot] == edge ? &entries[slot] : nullptr;
    }

    void insert(std::uint64_t edge, Entry entry)
    {
        const std::size_t slot = edge % keys.size();
        keys[slot] = edge;
        entries[slot] = entry;
    }

private:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
    std::vector<std::uint64_t> keys;
    std::unique_ptr<Entry[]> entries;
    std::int32_t latest = 0;
};

Kelm::Vector positionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }

} // namespace

bool GridEdgeWeld::weld(const MeshVertex* vertices, int count, const MeshSampleGrid& grid, float epsilon,
                        const Kelm::Vector& center, const Kelm::Vector& halfExtents, std::vector<std::uint32_t>& remap,
                        std::vector<int>& kept)
{
    if (count < 0 || !(epsilon > 0) ||
        !std::isfinite(epsilon) || !spacingAllowsShortcut(grid, epsilon))
        return false;
    const double reach = kMargin * epsilon;
    // Each edge point is repeated in about four cells; the window must not dwarf the mesh.
    const std::size_t expectedKept = static_cast<std::size_t>(count) / 4;
    const std::size_t edgesPerLevel = EdgeWindow::edgesPerLevel(grid);
    if (edgesPerLevel > std::max<std::size_t>(8 * static_cast<std::size_t>(count), 1 << 16))
        return false;
    EdgeWindow window(edgesPerLevel);
    remap.resize(static_cast<std::size_t>(count));
    kept.clear();
    kept.reserve(expectedKept);
    // Holds the kept vertices near grid points only: every other vertex is farther than epsilon
    // from them. Its columns and cells are those of a search over all vertices; only the ages
    // of its cells may differ, so a tie that they decide is left to such a search.
    VertexWeldGrid nearGridPoints(center, halfExtents, epsilon);
    bool tiedAcrossCells = false;
    const auto keep = [&](int j) {
        kept.push_back(j);
        return static_cast<std::int32_t>(kept.size()) - 1;
    };
    const auto search = [&](int j, const Kelm::Vector& p) {
        std::int32_t index = nearGridPoints.find(p, epsilon, &tiedAcrossCells);
        if (index == -1)
        {
            index = keep(j);
            nearGridPoints.insert(p, index);
        }
        return index;
    };

    for (int j = 0; j < count; ++j)
    {
        const Kelm::Vector p = positionOf(vertices[j]);
        const EdgePlace place = placeOnGrid(p, grid, reach);
        std::int32_t index = 0;
        if (place.placement == Placement::Off)
            return false;
        if (place.gridPoint)
        {
            index = search(j, p);
        }
        else if (!window.admits(place.level))
        {
            return false;
        }
        else if (EdgeWindow::Entry* first = window.find(place.edge); first == nullptr)
        {
            // A clear edge point has nothing within epsilon yet: any other edge's vertex lies
            // farther, and its copies come later.
            index = place.placement == Placement::Clear ? keep(j) : search(j, p);
            window.insert(place.edge, {place.placement == Placement::Clear ? index : -1, p[place.axis]});
        }
        else if (first->index == -1)
        {
            index = search(j, p);
        }
        else
        {
            // A copy of a clear edge point: the first copy is the only vertex within epsilon. Both
            // lie on one grid line, so they differ only along it.
            index = first->index;
            Kelm::Vector original = p;
            original[place.axis] = first->along;
            if (place.placement != Placement::Clear || !(VertexWeldGrid::distance(p, original) < epsilon))
                return false;
        }
        remap[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(index);
    }
    return !tiedAcrossCells;
}
