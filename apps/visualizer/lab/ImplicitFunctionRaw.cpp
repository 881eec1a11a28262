/*
 * Samples one component of a field grid at a point: the cell comes from each axis's first
 * coordinate and step, each of the cell's two z layers is interpolated bilinearly in x and y, and
 * the two results are blended linearly in z. Points on or past an axis end, or where the grid
 * lacks samples, give the lowest float.
 */
#include "lab/ImplicitFunctionRaw.h"

#include "core/KelmUtils.h"

#include <cmath>
#include <limits>

namespace Kelm
{

namespace
{
constexpr float kOutside = std::numeric_limits<float>::lowest();
}

ImplicitFunctionRaw::ImplicitFunctionRaw(const FieldGrid& fieldGrid, std::int32_t valueComponent, const Vector& x,
                                         const Vector& y, const Vector& z)
    : grid(fieldGrid), component(valueComponent), xAxis(x), yAxis(y), zAxis(z)
{
}

const FieldSample* ImplicitFunctionRaw::sampleAt(std::size_t u, std::size_t v, std::size_t w) const
{
    if (u >= grid.size() || v >= grid[u].size() || w >= grid[u][v].size())
        return nullptr;
    return &grid[u][v][w];
}

float ImplicitFunctionRaw::evaluate(const Vector& p)
{
    // Open bounds: a point exactly on the first or last coordinate also gets kOutside.
    if (p.x <= xAxis.x || p.y <= yAxis.x || p.z <= zAxis.x || p.x >= xAxis.y || p.y >= yAxis.y || p.z >= zAxis.y)
        return kOutside;
    // A FieldSample holds four values, so a component outside 0 to 3 gives 0.
    if (component < 0 || component > 3)
        return 0;

    const float cellsX = (p.x - xAxis.x) / xAxis.z;
    const float cellsY = (p.y - yAxis.x) / yAxis.z;
    const float cellsZ = (p.z - zAxis.x) / zAxis.z;
    // Axes without a positive step have no cells.
    if (!(cellsX >= 0 && cellsY >= 0 && cellsZ >= 0) || !std::isfinite(cellsX + cellsY + cellsZ))
        return kOutside;
    // Truncation floors here because the cell counts are non-negative; with first 0 and step 0.25,
    // x 0.6 gives u = 2, x0 = 0.5, x1 = 0.75.
    const auto u = static_cast<std::size_t>(cellsX);
    const auto v = static_cast<std::size_t>(cellsY);
    const auto w = static_cast<std::size_t>(cellsZ);
    const float x0 = static_cast<float>(u) * xAxis.z + xAxis.x;
    const float x1 = static_cast<float>(u + 1) * xAxis.z + xAxis.x;
    const float y0 = static_cast<float>(v) * yAxis.z + yAxis.x;
    const float y1 = static_cast<float>(v + 1) * yAxis.z + yAxis.x;
    const float z0 = static_cast<float>(w) * zAxis.z + zAxis.x;
    const float z1 = static_cast<float>(w + 1) * zAxis.z + zAxis.x;

    auto layer = [&](std::size_t k, double& value) {
        const FieldSample* q11 = sampleAt(u, v, k);
        const FieldSample* q12 = sampleAt(u, v + 1, k);
        const FieldSample* q21 = sampleAt(u + 1, v, k);
        const FieldSample* q22 = sampleAt(u + 1, v + 1, k);
        if (!q11 || !q12 || !q21 || !q22)
            return false;
        const auto c = static_cast<std::size_t>(component);
        value = bilinearInterpolate((*q11)[c], (*q12)[c], (*q21)[c], (*q22)[c], p.x, x0, x1, p.y, y0, y1);
        return true;
    };
    double lower = 0;
    double upper = 0;
    // A grid shorter than its axes say has no samples there: that space counts as outside the grid.
    if (!layer(w, lower) || !layer(w + 1, upper))
        return kOutside;
    // Linear in z between the two layers, in double: z 0.6 with z0 0.5 and z1 0.75 lies 0.4 of the
    // way from lower to upper.
    return static_cast<float>((static_cast<double>(p.z) - z0) / (static_cast<double>(z1) - z0) * (upper - lower) + lower);
}

} // namespace Kelm
