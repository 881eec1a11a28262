/*
 * Gives every implicit function a zero gradient with a throttled warning, and a row sampler that
 * calls evaluate once per sample.
 */
#include "lab/ImplicitFunction.h"

#include <atomic>
#include <cstdio>

namespace Kelm
{

namespace
{
std::atomic<unsigned long long> gradientCalls{0};
}

void ImplicitFunction::evaluateGradient(float x, float y, float z, Vector& gradient)
{
    evaluateGradient(Vector(x, y, z), gradient);
}

void ImplicitFunction::evaluateGradient(const Vector&, Vector& gradient)
{
    // The counter is shared by all functions and threads; fetch_add returns the earlier count, so
    // calls 1, 1001, 2001 warn.
    if (gradientCalls.fetch_add(1) % 1000 == 0)
        std::printf("Warning: evaluateGradient() has NOT been overloaded for this particular ImplicitFunction\n");
    gradient = Vector(0, 0, 0);
}

void ImplicitFunction::evaluateRow(float x, float yFirst, float yStep, float z, int count, float* values)
{
    for (int j = 0; j < count; ++j)
        values[j] = evaluate(Vector(x, static_cast<float>(j) * yStep + yFirst, z));
}

} // namespace Kelm
