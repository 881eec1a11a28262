#include "model/MGLGrid.h"

namespace Kelm
{

GLenum gridIndexTypeForCount(std::uint64_t count)
{
    if (count <= 255)
        return GL_UNSIGNED_BYTE;
    if (count <= 65535)
        return GL_UNSIGNED_SHORT;
    return GL_UNSIGNED_INT;
}

std::vector<std::uint32_t> gridTriangleIndices(std::size_t columns, std::size_t rows)
{
    std::vector<std::uint32_t> indices;
    if (columns < 2 || rows < 2)
        return indices;
    indices.reserve(6 * (columns - 1) * (rows - 1));
    const auto c = static_cast<std::uint32_t>(columns);
    for (std::uint32_t i = 0; i + 1 < c; ++i)
        for (std::uint32_t k = 0; k + 1 < rows; ++k)
            indices.insert(indices.end(), {(k + 1) * c + i, k * c + i + 1, k * c + i, k * c + i + 1,
                                           (k + 1) * c + i, (k + 1) * c + i + 1});
    return indices;
}

std::vector<std::uint32_t> gridLineIndices(std::size_t columns, std::size_t rows)
{
    std::vector<std::uint32_t> indices;
    if (columns == 0 || rows == 0)
        return indices;
    indices.reserve(2 * (columns - 1) * rows + 2 * columns * (rows - 1));
    const auto r = static_cast<std::uint32_t>(rows);
    for (std::uint32_t i = 0; i + 1 < columns; ++i)
        for (std::uint32_t j = 0; j < r; ++j)
            indices.insert(indices.end(), {i * r + j, (i + 1) * r + j});
    for (std::uint32_t i = 0; i < columns; ++i)
        for (std::uint32_t k = 0; k + 1 < r; ++k)
            indices.insert(indices.end(), {i * r + k, i * r + k + 1});
    return indices;
}

std::vector<float> gridTexCoords(const GridPoints& points, std::size_t pointCount)
{
    std::vector<float> texCoords(2 * pointCount, 0.0f);
    if (points.empty() || points.front().empty())
        return texCoords;
    const VectorT<double>& a = points.front().front();
    const VectorT<double> alongU = a - points.front().back();
    const VectorT<double> alongV = a - points.back().front();
    const double hU2 = alongU.dotProduct(alongU);
    const double hV2 = alongV.dotProduct(alongV);
    std::size_t entry = 0;
    for (const auto& row : points)
        for (const VectorT<double>& p : row)
        {
            if (entry >= pointCount)
                return texCoords;
            const VectorT<double> fromA = a - p;
            texCoords[2 * entry] = hU2 > 0.0 ? static_cast<float>(alongU.dotProduct(fromA) / hU2) : 0.0f;
            texCoords[2 * entry + 1] = hV2 > 0.0 ? static_cast<float>(1.0 - alongV.dotProduct(fromA) / hV2) : 0.0f;
            ++entry;
        }
    return texCoords;
}

std::string gridShapeError(const GridPoints& points)
{
    if (points.empty())
        return "the grid has no rows";
    for (std::size_t r = 0; r < points.size(); ++r)
    {
        if (points[r].empty())
            return "row " + std::to_string(r) + " of the grid is empty";
        if (points[r].size() != points.front().size())
            return "row " + std::to_string(r) + " of the grid holds " + std::to_string(points[r].size()) +
                   " points, the first row " + std::to_string(points.front().size());
    }
    return {};
}

} // namespace Kelm
