/*
 * Owns a mesh's vertex and index arrays. Allocate sizes them from counts, Adopt moves caller-built
 * arrays in and reads the counts from their sizes, and CopyTo rebuilds another mesh through that
 * mesh's own Allocate before copying into its arrays.
 */
#include "lab/Mesh.h"

#include <algorithm>
#include <utility>

void Mesh::Allocate(int newVertexCount, int triangleCount)
{
    Free();
    vertexCount = newVertexCount;
    indexCount = 3 * triangleCount;
    // Negative counts give empty arrays, but the stored counts keep the value passed.
    vertices.resize(static_cast<std::size_t>(std::max(vertexCount, 0)));
    indices.resize(static_cast<std::size_t>(std::max(indexCount, 0)));
}

void Mesh::Adopt(LargeArray<MeshVertex> newVertices, LargeArray<std::uint32_t> newIndices)
{
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
    vertexCount = static_cast<int>(vertices.size());
    indexCount = static_cast<int>(indices.size());
}

void Mesh::Free()
{
    // Assigning an empty list would keep the memory.
    vertices = decltype(vertices)();
    indices = decltype(indices)();
}

void Mesh::CopyTo(BaseMesh* other)
{
    other->Allocate(vertexCount, indexCount / 3);
    std::copy(vertices.begin(), vertices.end(), other->GetVertices());
    std::copy(indices.begin(), indices.end(), other->GetIndices());
}
