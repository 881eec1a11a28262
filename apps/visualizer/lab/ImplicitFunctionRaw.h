#pragma once

#include "lab/ImplicitFunction.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Kelm
{

// Four field values of one grid point, in the order the result readers store them.
using FieldSample = std::array<double, 4>;
// Samples indexed [ix][iy][iz].
using FieldGrid = std::vector<std::vector<std::vector<FieldSample>>>;

// A sampled field grid as an implicit function: trilinear inside the grid; everything on or
// beyond its first or last coordinate counts as inside.
class ImplicitFunctionRaw final : public ImplicitFunction
{
public:
    // Each axis holds first, last and step.
    ImplicitFunctionRaw(const FieldGrid& grid, std::int32_t component, const Vector& xAxis, const Vector& yAxis,
                        const Vector& zAxis);

    float evaluate(const Vector& point) override;

private:
    const FieldSample* sampleAt(std::size_t u, std::size_t v, std::size_t w) const;

    FieldGrid grid;
    std::int32_t component;
    Vector xAxis, yAxis, zAxis;
};

} // namespace Kelm
