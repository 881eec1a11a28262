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

double fractionOf(double p, float minimum, float size, int cells) { return (p - minimum) / size * cells; }

int cellOfFraction(double fraction, int cells)
{
    if (!std::isfinite(fraction))
        return 0;
    return static_cast<int>(std::clamp(fraction, -1.0, static_cast<double>(cells)));
}

int cellIndex(double p, float minimum, float size, int cells)
{
    return cellOfFraction(fractionOf(p, minimum, size, cells), cells);
}

constexpr std::uint64_t kEmptyKey = ~std::uint64_t{0};

// Column indices stay below the cap, so a key never equals the empty one.
std::uint64_t keyOf(int ix, int iy, int iz)
{
    return std::uint64_t{static_cast<std::uint16_t>(ix)} << 48 | std::uint64_t{static_cast<std::uint16_t>(iy)} << 32 |
           static_cast<std::uint32_t>(iz);
}

// The cells that a point within reach of the coordinate falls into, kept within one of the centre
// cell. The reach is in cells.
void reachOnAxis(double fraction, double reach, int cells, int& first, int& last)
{
    const int centre = cellOfFraction(fraction, cells);
    first = std::max(cellOfFraction(fraction - reach, cells), centre - 1);
    last = std::min(cellOfFraction(fraction + reach, cells), centre + 1);
}

} // namespace

VertexWeldGrid::VertexWeldGrid(const Kelm::Vector& center, const Kelm::Vector& halfExtents, float epsilon,
                               std::size_t expectedInserts)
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
    cellsPerUnit = {static_cast<double>(nx) / size.x, static_cast<double>(ny) / size.y,
                    static_cast<double>(nz) / size.z};
    // Each insert may open a stack; the table stays at most three quarters full.
    std::size_t slots = 1024;
    while (4 * expectedInserts > 3 * slots)
        slots *= 2;
    table.assign(slots, Stack{kEmptyKey, -1});
    entries.reserve(expectedInserts);
}

std::array<int, 3> VertexWeldGrid::cellOf(const Kelm::Vector& p) const
{
    return {cellIndex(p.x, minimum.x, size.x, nx), cellIndex(p.y, minimum.y, size.y, ny),
            cellIndex(p.z, minimum.z, size.z, nz)};
}

std::size_t VertexWeldGrid::slotOf(std::uint64_t key) const
{
    const std::size_t mask = table.size() - 1;
    // The column is hashed and its stacks follow one another, so that the searches of a walk
    // over a surface, which stay in few columns and a short stretch of z, touch nearby slots.
    const std::uint64_t column = key >> 32;
    std::size_t slot = static_cast<std::size_t>(((column * 0x9E3779B97F4A7C15ull) >> 24) + key) & mask;
    while (table[slot].key != key && table[slot].key != kEmptyKey)
        slot = (slot + 1) & mask;
    return slot;
}

void VertexWeldGrid::grow()
{
    std::vector<Stack> old(table.size() * 2, Stack{kEmptyKey, -1});
    old.swap(table);
    for (const Stack& stack : old)
        if (stack.key != kEmptyKey)
            table[slotOf(stack.key)] = stack;
}

int VertexWeldGrid::find(const Kelm::Vector& position, float epsilon, bool* tiedAcrossCells) const
{
    // Only cells that a point within epsilon can fall into. The rounding of the distance lets a
    // point a hair beyond epsilon on one axis still count, so reach a little further; that also
    // covers the rounding of the reach in cells.
    const double reach = 1.01 * static_cast<double>(epsilon);
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    reachOnAxis(fractionOf(position.x, minimum.x, size.x, nx), reach * cellsPerUnit.x, nx, x0, x1);
    reachOnAxis(fractionOf(position.y, minimum.y, size.y, ny), reach * cellsPerUnit.y, ny, y0, y1);
    reachOnAxis(fractionOf(position.z, minimum.z, size.z, nz), reach * cellsPerUnit.z, nz, z0, z1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, nx - 1);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, ny - 1);

    Candidate best{epsilon, 0, 0, 0, -1};
    const auto metLater = [&best, tiedAcrossCells](const Candidate& c) {
        if (c.cx != best.cx || c.cy != best.cy)
            return c.cx > best.cx || (c.cx == best.cx && c.cy > best.cy);
        if (c.age != best.age && tiedAcrossCells != nullptr)
            *tiedAcrossCells = true;
        return c.age != best.age ? c.age < best.age : c.index < best.index;
    };
    for (int cx = x0; cx <= x1; ++cx)
        for (int cy = y0; cy <= y1; ++cy)
            for (int sz = stackOf(z0); sz <= stackOf(z1); ++sz)
            {
                const Stack& stack = table[slotOf(keyOf(cx, cy, sz))];
                for (int e = stack.newest; e != -1; e = entries[static_cast<std::size_t>(e)].older)
                {
                    const Entry& entry = entries[static_cast<std::size_t>(e)];
                    if (entry.iz < z0 || entry.iz > z1)
                        continue;
                    const Candidate candidate{distance(position, entry.position), cx, cy, entry.age, entry.index};
                    if (!(candidate.distance < epsilon))
                        continue;
                    if (best.index == -1 || candidate.distance < best.distance ||
                        (candidate.distance == best.distance && metLater(candidate)))
                        best = candidate;
                }
            }
    return best.index;
}

void VertexWeldGrid::insert(const Kelm::Vector& position, int index)
{
    auto [ix, iy, iz] = cellOf(position);
    ix = std::clamp(ix, 0, nx - 1);
    iy = std::clamp(iy, 0, ny - 1);
    const std::uint64_t key = keyOf(ix, iy, stackOf(iz));
    std::size_t slot = slotOf(key);
    if (table[slot].key == kEmptyKey)
    {
        if (4 * (static_cast<std::size_t>(stacksMade) + 1) > 3 * table.size())
        {
            grow();
            slot = slotOf(key);
        }
        table[slot] = Stack{key, -1};
        ++stacksMade;
    }
    int age = -1;
    for (int e = table[slot].newest; e != -1 && age == -1; e = entries[static_cast<std::size_t>(e)].older)
        if (entries[static_cast<std::size_t>(e)].iz == iz)
            age = entries[static_cast<std::size_t>(e)].age;
    if (age == -1)
        age = cellsMade++;
    entries.push_back({position, index, iz, age, table[slot].newest});
    table[slot].newest = static_cast<int>(entries.size()) - 1;
}
