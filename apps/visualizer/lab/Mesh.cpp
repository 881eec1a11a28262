#include "lab/Mesh.h"

#include <algorithm>

void Mesh::Allocate(int newVertexCount, int triangleCount)
{
    Free();
    vertexCount = newVertexCount;
    indexCount = 3 * triangleCount;
    vertices = new MeshVertex[static_cast<std::size_t>(std::max(vertexCount, 0))];
    indices = new std::uint32_t[static_cast<std::size_t>(std::max(indexCount, 0))];
}

void Mesh::Free()
{
    delete[] vertices;
    delete[] indices;
    vertices = nullptr;
    indices = nullptr;
}

void Mesh::CopyTo(BaseMesh* other)
{
    other->Allocate(vertexCount, indexCount / 3);
    std::copy(vertices, vertices + vertexCount, other->GetVertices());
    std::copy(indices, indices + indexCount, other->GetIndices());
}
