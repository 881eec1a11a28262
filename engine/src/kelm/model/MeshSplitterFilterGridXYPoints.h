#pragma once

#include "math/VectorT.h"
#include "model/MeshSplitterFilter.h"

#include <cstddef>

namespace Kelm
{

// Sorts the points of a point mesh into a grid of cells in the XY plane, about two cells across the
// shorter side, in two layers along z when the mesh is deeper than it is long in y. A partition in
// which some cell of the lower layer is flat comes back as one bin ("Merging!").
class MeshSplitterFilterGridXYPoints : public MeshSplitterFilter
{
public:
    // Cells along x and y, and whether there is an upper layer.
    struct GridSize
    {
        std::size_t columns = 0;
        std::size_t rows = 0;
        bool twoLayers = false;
    };

    ~MeshSplitterFilterGridXYPoints() override;
    // Prints each lower-layer cell's box lengths, and "Merging!" when it merges.
    std::vector<Bin> partition(const ModelMesh& mesh) override;
    // The four fields from the mesh's vertices.
    virtual void computeBounds(const ModelMesh& mesh);

    // From the mesh's box lengths; a side below 0.001 gets one cell.
    static GridSize gridSizeFor(const Vector& boxLengths);

    // Of the last partition.
    Vector center;
    Vector extent{1, 1, 1};
    Vector minCorner;
    Vector maxCorner;
};

} // namespace Kelm
