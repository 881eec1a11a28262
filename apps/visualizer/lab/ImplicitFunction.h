#pragma once

#include "math/VectorT.h"

namespace Kelm
{

// A scalar function of a point whose zero level is a surface; negative values are inside.
class ImplicitFunction
{
public:
    virtual ~ImplicitFunction() = default;
    virtual float evaluate(const Vector& point) = 0;
    virtual void evaluateGradient(float x, float y, float z, Vector& gradient);
    // Functions that know no gradient give (0, 0, 0) and warn once every thousand calls.
    virtual void evaluateGradient(const Vector& point, Vector& gradient);
    // values[j] = evaluate at (x, j * yStep + yFirst, z) for j below count, each y in float. A
    // function that can walk its samples faster than point by point overrides it.
    virtual void evaluateRow(float x, float yFirst, float yStep, float z, int count, float* values);
};

} // namespace Kelm
