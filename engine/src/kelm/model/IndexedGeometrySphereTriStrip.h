#pragma once

#include "model/IndexedGeometry.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// A sphere of stacks from +R to -R on the z axis and slices around it, as one triangle strip whose bands are joined by repeated indices.
class IndexedGeometrySphereTriStrip : public IndexedGeometry
{
public:
    static IndexedGeometrySphereTriStrip* New(float radius, int slices, int stacks, bool useNormals, bool useTexCoords);
    ~IndexedGeometrySphereTriStrip() override;

    void createVertices() override;
    void createIndices() override;
    void createTexCoords() override;
    void createNormals() override;
    // Both lists stay empty.
    std::vector<Vector>& getCompositeVertexList() override { return compositeVertexList; }
    std::vector<std::uint32_t>& getCompositeIndexList() override { return compositeIndexList; }
protected:
    IndexedGeometrySphereTriStrip(float radius, int slices, int stacks, bool useNormals, bool useTexCoords);

private:
    float radius;
    int slices;
    int stacks;
    std::vector<Vector> compositeVertexList;
    std::vector<std::uint32_t> compositeIndexList;
};

} // namespace Kelm
