#pragma once

#include "model/IndexedGeometry.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// A tube along z from -height/2 (base radius) to +height/2 (top radius), stacks rings of slices vertices; the normals point outward.
class IndexedGeometryCylinder : public IndexedGeometry
{
public:
    static IndexedGeometryCylinder* New(float radiusTop, float radiusBase, float height, int slices, int stacks, bool useNormals, bool useTexCoords);
    ~IndexedGeometryCylinder() override;

    void createVertices() override;
    void createIndices() override;
    void createTexCoords() override;
    void createNormals() override;
    // Both lists stay empty.
    std::vector<Vector>& getCompositeVertexList() override { return compositeVertexList; }
    std::vector<std::uint32_t>& getCompositeIndexList() override { return compositeIndexList; }
protected:
    IndexedGeometryCylinder(float radiusTop, float radiusBase, float height, int slices, int stacks, bool useNormals, bool useTexCoords);

private:
    float radiusTop;
    float radiusBase;
    float height;
    int slices;
    int stacks;
    std::vector<Vector> compositeVertexList;
    std::vector<std::uint32_t> compositeIndexList;
};

} // namespace Kelm
