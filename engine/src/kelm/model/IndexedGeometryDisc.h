#pragma once

#include "model/IndexedGeometry.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// A flat ring (a disc with inner radius 0) in the XY plane facing +Z, slices pieces around it.
class IndexedGeometryDisc : public IndexedGeometry
{
public:
    static IndexedGeometryDisc* New(float innerRadius, float outerRadius, int slices, bool useNormals, bool useTexCoords);
    ~IndexedGeometryDisc() override;

    void createVertices() override;
    void createIndices() override;
    void createTexCoords() override;
    void createNormals() override;
    void createColors() override;
protected:
    IndexedGeometryDisc(float innerRadius, float outerRadius, int slices, bool useNormals, bool useTexCoords);

private:
    float innerRadius;
    float outerRadius;
    int slices;
};

} // namespace Kelm
