#pragma once

#include "math/VectorT.h"
#include "model/MeshSplitterFilter.h"

namespace Kelm
{

// Sorts triangles into the eight octants around the middle of the mesh's vertices. A triangle goes
// into every octant that holds one of its corners, once each; a corner on a centre plane belongs to
// every octant that plane bounds, except that octant 0 (below the centre in y and z) takes only
// corners strictly below it there.
class MeshSplitterFilterOctet : public MeshSplitterFilter
{
public:
    ~MeshSplitterFilterOctet() override;
    // An index list whose length is not a multiple of three is an out-of-range error.
    std::vector<Bin> partition(const ModelMesh& mesh) override;

    // Of the last partition.
    Vector center;
};

} // namespace Kelm
