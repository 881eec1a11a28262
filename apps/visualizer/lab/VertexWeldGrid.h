#pragma once

#include "lab/LinkedList.h"
#include "math/VectorT.h"

#include <array>
#include <vector>

// A grid of columns over a mesh's padded bounding box that finds an earlier vertex within a
// distance. Columns are capped so the table stays small; z cells are only keys inside a column.
class VertexWeldGrid
{
public:
    VertexWeldGrid(const Kelm::Vector& center, const Kelm::Vector& halfExtents, float epsilon);
    ~VertexWeldGrid();
    VertexWeldGrid(const VertexWeldGrid&) = delete;
    VertexWeldGrid& operator=(const VertexWeldGrid&) = delete;

    // The index of the nearest inserted vertex closer than epsilon, or -1.
    int find(const Kelm::Vector& position, float epsilon) const;
    void insert(const Kelm::Vector& position, int index);

private:
    struct Entry
    {
        Kelm::Vector position;
        int index;
    };
    struct Bucket
    {
        int iz;
        LinkedList<Entry> entries;
    };
    using Column = LinkedList<Bucket>;
    // A column's buckets sorted by z cell, so that a search finds its three z keys by bisection
    // instead of walking the column. Age orders the buckets as the column list does (newest
    // first), which decides ties.
    struct ZKey
    {
        int iz;
        int age;
        Bucket* bucket;
    };

    std::array<int, 3> cellOf(const Kelm::Vector& position) const;
    Column*& column(int ix, int iy) { return columns[static_cast<std::size_t>(ix) * ny + iy]; }
    Column* column(int ix, int iy) const { return columns[static_cast<std::size_t>(ix) * ny + iy]; }

    int nx = 1, ny = 1, nz = 1;
    std::vector<Column*> columns;
    std::vector<std::vector<ZKey>> zKeys; // per column, as columns
    int bucketsMade = 0;
    LinkedList<std::array<int, 2>> occupied;
    Kelm::Vector minimum, maximum, size;
};
