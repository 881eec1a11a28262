#pragma once

#include "math/VectorT.h"

#include <array>
#include <cstdint>

namespace Kelm
{

// What a segment query on a model learns about the triangle it hit; the query fills hit and
// hitPoint.
struct ModelHitInfo
{
    ModelHitInfo() = default;
    // With vertex normals.
    ModelHitInfo(const std::array<Vector, 3>& vertices, const Vector& faceNormal,
                 const std::array<Vector, 3>& vertexNormals, const std::array<std::uint32_t, 3>& indices);
    // Without: the normals stay zero.
    ModelHitInfo(const std::array<Vector, 3>& vertices, const Vector& faceNormal,
                 const std::array<std::uint32_t, 3>& indices);

    // Every field zero or false.
    void clear() { *this = ModelHitInfo(); }

    // Corners in model space.
    std::array<Vector, 3> vertices{};
    Vector faceNormal;
    bool hasVertexNormals = false;
    std::array<Vector, 3> vertexNormals{};
    bool hit = false;
    Vector hitPoint;
    // As read from the model's composite index list.
    std::array<std::uint32_t, 3> indices{};
};

} // namespace Kelm
