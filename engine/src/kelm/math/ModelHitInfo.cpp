/*
 * Builds a ModelHitInfo from a hit triangle's corners, face normal and index triple, one
 * constructor also storing vertex normals and setting hasVertexNormals; hit and hitPoint keep
 * their defaults.
 */
#include "math/ModelHitInfo.h"

namespace Kelm
{

ModelHitInfo::ModelHitInfo(const std::array<Vector, 3>& corners, const Vector& normal,
                           const std::array<Vector, 3>& normals, const std::array<std::uint32_t, 3>& triangle)
    : vertices(corners), faceNormal(normal), hasVertexNormals(true), vertexNormals(normals), indices(triangle)
{
}

ModelHitInfo::ModelHitInfo(const std::array<Vector, 3>& corners, const Vector& normal,
                           const std::array<std::uint32_t, 3>& triangle)
    : vertices(corners), faceNormal(normal), indices(triangle)
{
}

} // namespace Kelm
