#pragma once

#include "math/VectorT.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// A grid of columns over a mesh's padded bounding box that finds an earlier vertex within a
// distance. Columns are capped so the cells stay few whatever the mesh; z cells are only keys,
// so no memory depends on their number. Occupied stacks of cells live in one open-addressed
// table and their entries in one array, so a search touches a handful of cache lines.
class VertexWeldGrid
{
public:
    // Room is made for the expected number of inserts at once; more only cost growing.
    VertexWeldGrid(const Kelm::Vector& center, const Kelm::Vector& halfExtents, float epsilon,
                   std::size_t expectedInserts = 0);

    // The index of the nearest inserted vertex closer than epsilon, or -1. Among equally near
    // ones the winner is the one a walk of the 3 x 3 columns around the cell would meet last:
    // columns in x, then y order, a column's cells newest first, a cell's entries newest first.
    // tiedAcrossCells, when given, is set when such a tie between two z cells of one column
    // was decided by the cells' ages.
    int find(const Kelm::Vector& position, float epsilon, bool* tiedAcrossCells = nullptr) const;
    void insert(const Kelm::Vector& position, int index);

    // The distance a search measures, as Vector::magnitude of the difference without the call.
    static float distance(const Kelm::Vector& from, const Kelm::Vector& to)
    {
        const float dx = from.x - to.x;
        const float dy = from.y - to.y;
        const float dz = from.z - to.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

private:
    // A stack holds the entries of a few consecutive z cells of one column, so that a search
    // mostly finds its three z cells under one key.
    static constexpr int kZCellsPerStackShift = 3;
    struct Entry
    {
        Kelm::Vector position;
        int index;
        int iz;
        int age;   // creation order of its z cell in the column, which orders the walk
        int older; // the next entry of the same stack, -1 at the end
    };
    struct Stack
    {
        std::uint64_t key;
        int newest; // first entry
    };
    struct Candidate
    {
        float distance;
        int cx, cy, age, index;
    };

    static int stackOf(int iz) { return iz >> kZCellsPerStackShift; }
    std::array<int, 3> cellOf(const Kelm::Vector& position) const;
    std::size_t slotOf(std::uint64_t key) const;
    void grow();

    int nx = 1, ny = 1, nz = 1;
    std::vector<Stack> table; // size a power of two, at most half full
    std::vector<Entry> entries;
    int stacksMade = 0;
    int cellsMade = 0;
    Kelm::Vector minimum, maximum, size;
    Kelm::VectorT<double> cellsPerUnit;
};
