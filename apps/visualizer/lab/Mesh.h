#pragma once

#include "lab/BaseMesh.h"
#include "lab/LargeArrayAllocator.h"

#include <cstdint>

// The mesh that owns its vertex and index arrays.
class Mesh final : public BaseMesh
{
public:
    Mesh() = default;

    void Allocate(int vertexCount, int triangleCount) override;
    void Adopt(LargeArray<MeshVertex> newVertices, LargeArray<std::uint32_t> newIndices) override;
    // Deletes both arrays; the counts stay as they were.
    void Free() override;
    int GetNumIndices() const override { return indexCount; }
    int GetNumVertices() const override { return vertexCount; }
    int GetNumTriangles() const override { return indexCount / 3; }
    MeshVertex* GetVertices() override { return vertices.data(); }
    std::uint32_t* GetIndices() override { return indices.data(); }
    void CopyTo(BaseMesh* other) override;

private:
    int vertexCount = 0;
    int indexCount = 0;
    LargeArray<MeshVertex> vertices;
    LargeArray<std::uint32_t> indices;
};
