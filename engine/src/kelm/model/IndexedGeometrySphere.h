#pragma once

#include "model/IndexedGeometry.h"

#include <cstdint>
#include <vector>

namespace Kelm
{

// A sphere of rings from pole -R to pole +R on the y axis and sectors around it, as triangles; each ring repeats its first vertex at its end.
class IndexedGeometrySphere : public IndexedGeometry
{
public:
    static IndexedGeometrySphere* New(float radius, int rings, int sectors, bool useNormals, bool useTexCoords);
    ~IndexedGeometrySphere() override;

    void createVertices() override;
    void createIndices() override;
    void createTexCoords() override;
    void createNormals() override;
    // Both lists stay empty.
    std::vector<Vector>& getCompositeVertexList() override { return compositeVertexList; }
    std::vector<std::uint32_t>& getCompositeIndexList() override { return compositeIndexList; }
protected:
    IndexedGeometrySphere(float radius, int rings, int sectors, bool useNormals, bool useTexCoords);

private:
    float radius;
    int rings;
    int sectors;
    std::vector<Vector> compositeVertexList;
    std::vector<std::uint32_t> compositeIndexList;
};

} // namespace Kelm
