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

// Whole cells from the grid's first point to a coordinate, for one axis of the grid.
struct GridAxis
{
    float minimum;
    double cellsPerUnit;
    std::int32_t count;

    double cellsTo(float at) const { return (static_cast<double>(at) - minimum) * cellsPerUnit; }
};

// Rounding and flooring of a cell count above -1 by truncation: no library call per vertex.
std::int32_t roundedCells(double cells) { return static_cast<std::int32_t>(cells + 1.5) - 1; }
std::int32_t flooredCells(double cells) { return static_cast<std::int32_t>(cells + 1) - 1; }

// The grid edge a vertex lies on, from its position: two of its coordinates must be grid
// coordinates exactly, as the extraction writes them, and the third between the edge's ends.
// A grid point itself is near, on no one edge. The cell counts need not be exact: the indices
// they give are checked against the coordinates themselves.
EdgePlace placeOnGrid(const Kelm::Vector& p, const MeshSampleGrid& grid, const std::array<GridAxis, 3>& axes,
                      double reach)
{
    const std::array<float, 3> at{p.x, p.y, p.z};
    std::array<std::int32_t, 3> index{};
    int along = -1;
    for (int axis = 0; axis < 3; ++axis)
    {
        const GridAxis& a = axes[axis];
        const double cells = a.cellsTo(at[axis]);
        if (!(cells > -1 && cells < a.count))
            return {};
        const auto nearest = std::clamp(roundedCells(cells), 0, a.count - 1);
        if (gridCoordinate(nearest, grid.cell, a.minimum) == at[axis])
        {
            index[axis] = nearest;
            continue;
        }
        if (along != -1)
            return {};
        along = axis;
        index[axis] = std::clamp(flooredCells(cells), 0, std::max(a.count - 2, 0));
    }
    if (along == -1)
        return {Placement::Near, true, 0, 0, 0};
    std::int32_t& low = index[along];
    const auto coordinate = [&](std::int32_t m) { return gridCoordinate(m, grid.cell, axes[along].minimum); };
    if (low > 0 && at[along] < coordinate(low))
        --low;
    else if (low + 2 < axes[along].count && at[along] > coordinate(low + 1))
        ++low;
    const double start = coordinate(low), end = coordinate(low + 1), position = at[along];
    if (low + 1 >= axes[along].count || !(position > start && position < end))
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

    explicit EdgeWindow(std::size_t edgesPerLevel) : slots(2 * edgesPerLevel) {}

    static std::size_t edgesPerLevel(const MeshSampleGrid& grid)
    {
        return 3 * static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
    }

    bool admits(std::int32_t level)
    {
        latest = std::max(latest, level);
        return level >= latest - 1;
    }

    // The entry of the edge at the level, or nullptr for an edge not met yet.
    Entry* find(std::uint64_t edge, std::int32_t level)
    {
        Slot& slot = slotOf(edge, level);
        return slot.levelAfter == level + 1 ? &slot.entry : nullptr;
    }

    void insert(std::uint64_t edge, std::int32_t level, Entry entry) { slotOf(edge, level) = {level + 1, entry}; }

private:
    // The edge and its entry in one place. Two edges share a slot only when their levels differ by
    // a multiple of two, so the level tells them apart; 0 marks a slot not used yet.
    struct Slot
    {
        std::int32_t levelAfter = 0;
        Entry entry;
    };

    // The edges of even levels take the first half, those of odd levels the second.
    Slot& slotOf(std::uint64_t edge, std::int32_t level)
    {
        return slots[static_cast<std::size_t>(edge - static_cast<std::uint64_t>(level / 2) * slots.size())];
    }

    LargeArray<Slot> slots;
    std::int32_t latest = 0;
};

Kelm::Vector weldPositionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }

} // namespace

bool GridEdgeWeld::weld(const MeshVertex* vertices, int count, const MeshSampleGrid& grid, float epsilon,
                        const Kelm::Vector& center, const Kelm::Vector& halfExtents, LargeArray<std::uint32_t>& remap,
                        LargeArray<int>& kept)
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
    const auto axisOf = [&grid](float minimum, std::int32_t count) {
        return GridAxis{minimum, 1.0 / static_cast<double>(grid.cell), count};
    };
    const std::array<GridAxis, 3> axes{axisOf(grid.minimum.x, grid.nx), axisOf(grid.minimum.y, grid.ny),
                                       axisOf(grid.minimum.z, grid.nz)};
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
        const Kelm::Vector p = weldPositionOf(vertices[j]);
        const EdgePlace place = placeOnGrid(p, grid, axes, reach);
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
        else if (EdgeWindow::Entry* first = window.find(place.edge, place.level); first == nullptr)
        {
            // A clear edge point has nothing within epsilon yet: any other edge's vertex lies
            // farther, and its copies come later.
            index = place.placement == Placement::Clear ? keep(j) : search(j, p);
            window.insert(place.edge, place.level, {place.placement == Placement::Clear ? index : -1, p[place.axis]});
        }
        else if (first->index == -1)
        {
            index = search(j, p);
        }
        else
        {
            // A copy of a clear edge point: the first copy is the only vertex within epsilon. Both
            // lie on one grid line, so they differ only along it. Cells compute an edge point from
            // either end, so a copy may round to within reach of a grid point; then it must also
            // be clear of every vertex kept there.
            index = first->index;
            Kelm::Vector original = p;
            original[place.axis] = first->along;
            if (!(VertexWeldGrid::distance(p, original) < epsilon) ||
                (place.placement != Placement::Clear && nearGridPoints.find(p, epsilon) != -1))
                return false;
        }
        remap[static_cast<std::size_t>(j)] = static_cast<std::uint32_t>(index);
    }
    return !tiedAcrossCells;
}
