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
    zKeys.resize(columns.size());
}

VertexWeldGrid::~VertexWeldGrid()
{
    for (auto* node = occupied.head; node != nullptr; node = node->next)
    {
        Column*& col = column(node->data[0], node->data[1]);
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
    for (int cx = std::max(ix - 1, 0); cx <= std::min(ix + 1, nx - 1); ++cx)
    {
        for (int cy = std::max(iy - 1, 0); cy <= std::min(iy + 1, ny - 1); ++cy)
        {
            const std::vector<ZKey>& keys = zKeys[static_cast<std::size_t>(cx) * ny + cy];
            // At most one bucket per z cell: the (up to) three next to iz, newest first.
            auto near = std::lower_bound(keys.begin(), keys.end(), static_cast<long long>(iz) - 1,
                                         [](const ZKey& key, long long z) { return key.iz < z; });
            std::array<const ZKey*, 3> buckets{};
            int nearCount = 0;
            for (; near != keys.end() && near->iz <= static_cast<long long>(iz) + 1; ++near)
                buckets[static_cast<std::size_t>(nearCount++)] = &*near;
            std::sort(buckets.begin(), buckets.begin() + nearCount,
                      [](const ZKey* a, const ZKey* b) { return a->age > b->age; });
            for (int b = 0; b < nearCount; ++b)
            {
                for (auto* entry = buckets[static_cast<std::size_t>(b)]->bucket->entries.head; entry != nullptr;
                     entry = entry->next)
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
    std::vector<ZKey>& keys = zKeys[static_cast<std::size_t>(ix) * ny + iy];
    const auto place =
        std::lower_bound(keys.begin(), keys.end(), iz, [](const ZKey& key, int z) { return key.iz < z; });
    if (place != keys.end() && place->iz == iz)
    {
        place->bucket->entries.pushFront({position, index});
        return;
    }
    col->pushFront({iz, {}});
    Bucket* bucket = &col->head->data;
    bucket->entries.pushFront({position, index});
    keys.insert(place, {iz, bucketsMade++, bucket});
}
