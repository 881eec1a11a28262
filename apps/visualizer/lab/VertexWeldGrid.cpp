#include "lab/VertexWeldGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kMaxColumnsPerAxis = 150;

// At least one cell per axis, also when epsilon exceeds the box.
int cellCount(float extent, float epsilon, bool capped)
{
    const double cells = std::floor(static_cast<double>(extent) / epsilon);
    const double limit = capped ? kMaxColumnsPerAxis : 2147483647.0;
    return static_cast<int>(std::clamp(cells, 1.0, limit));
}

int cellIndex(float p, float minimum, float size, int cells)
{
    const double fraction = (static_cast<double>(p) - minimum) / size * cells;
    if (!std::isfinite(fraction))
        return 0;
    return static_cast<int>(std::clamp(fraction, -1.0, static_cast<double>(cells)));
}

} // namespace

VertexWeldGrid::VertexWeldGrid(const Kelm::Vector& center, const Kelm::Vector& halfExtents, float epsilon)
{
    if (epsilon == 0)
    {
        std::printf("Fatal Assertion Thrown.\n");
        std::fflush(stdout);
        std::exit(1);
    }
    const Kelm::Vector padded = halfExtents + Kelm::Vector(0.1f, 0.1f, 0.1f);
    minimum = center - padded;
    maximum = center + padded;
    size = maximum - minimum;
    nx = cellCount(size.x, epsilon, true);
    ny = cellCount(size.y, epsilon, true);
    nz = cellCount(size.z, epsilon, false);
    columns.assign(static_cast<std::size_t>(nx) * ny, nullptr);
}

VertexWeldGrid::~VertexWeldGrid()
{
    for (auto* node = occupied.head; node != nullptr; node = node->next)
    {
        Column*& col = column(node->data[0], node->data[1]);
        for (auto* bucket = col->head; bucket != nullptr; bucket = bucket->next)
            delete bucket->data.entries;
        delete col;
        col = nullptr;
    }
}

std::array<int, 3> VertexWeldGrid::cellOf(const Kelm::Vector& p) const
{
    return {cellIndex(p.x, minimum.x, size.x, nx), cellIndex(p.y, minimum.y, size.y, ny),
            cellIndex(p.z, minimum.z, size.z, nz)};
}

int VertexWeldGrid::find(const Kelm::Vector& position, float epsilon) const
{
    const auto [ix, iy, iz] = cellOf(position);
    float best = epsilon;
    int found = -1;
    for (int cx = ix - 1; cx <= ix + 1; ++cx)
    {
        for (int cy = iy - 1; cy <= iy + 1; ++cy)
        {
            if (cx < 0 || cx >= nx || cy < 0 || cy >= ny || column(cx, cy) == nullptr)
                continue;
            for (auto* bucket = column(cx, cy)->head; bucket != nullptr; bucket = bucket->next)
            {
                if (std::abs(bucket->data.iz - iz) > 1)
                    continue;
                for (auto* entry = bucket->data.entries->head; entry != nullptr; entry = entry->next)
                {
                    const float d = (position - entry->data.position).magnitude();
                    if (d < epsilon && d <= best)
                    {
                        found = entry->data.index;
                        best = d;
                    }
                }
            }
        }
    }
    return found;
}

void VertexWeldGrid::insert(const Kelm::Vector& position, int index)
{
    auto [ix, iy, iz] = cellOf(position);
    ix = std::clamp(ix, 0, nx - 1);
    iy = std::clamp(iy, 0, ny - 1);
    Column*& col = column(ix, iy);
    if (col == nullptr)
    {
        occupied.pushFront({ix, iy});
        col = new Column;
    }
    for (auto* bucket = col->head; bucket != nullptr; bucket = bucket->next)
    {
        if (bucket->data.iz == iz)
        {
            bucket->data.entries->pushFront({position, index});
            return;
        }
    }
    auto* entries = new LinkedList<Entry>;
    entries->pushFront({position, index});
    col->pushFront({iz, entries});
}
