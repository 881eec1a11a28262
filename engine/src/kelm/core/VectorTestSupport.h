#pragma once

// Component-wise comparison of vectors within a tolerance, for tests.

#include "math/VectorT.h"

#include <gtest/gtest.h>

namespace Kelm::test
{

inline void expectNear(const Vector& actual, const Vector& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.toString();
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.toString();
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.toString();
}

} // namespace Kelm::test
