#pragma once

#include "physics/Numerics.h"

#include <span>
#include <vector>

namespace torvane {

// Eigenvalues of an n x n column-major complex matrix; returns LAPACK's INFO.
using EigenvalueSolver = int (*)(int n, Complex* matrix, Complex* eigenvalues);

int lapackEigenvalues(int n, Complex* matrix, Complex* eigenvalues);

// Roots of c[0] z^N + ... + c[N] through the eigenvalues of the companion
// matrix. Leading and trailing zero coefficients are dropped; an all-zero
// polynomial has no roots. Throws std::runtime_error when the solver fails.
std::vector<Complex> polynomialRoots(std::span<const Complex> coefficients,
                                     EigenvalueSolver solver = lapackEigenvalues);

}  // namespace torvane
