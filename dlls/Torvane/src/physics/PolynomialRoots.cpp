/*
 * Finds the roots of a complex polynomial by trimming zero coefficients from both ends, building
 * the companion matrix of what remains and taking that matrix's eigenvalues. The eigenvalues come
 * from a solver passed in as a function pointer, by default lapackEigenvalues, which calls
 * LAPACK's zgeev twice. polynomialRoots checks both the trimmed coefficients and the matrix for
 * NaN or infinity before the solver runs. A nonzero solver status becomes std::runtime_error.
 */
#include "physics/PolynomialRoots.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

// The last two size_t arguments are the hidden lengths that the Fortran calling convention adds
// for the character arguments jobvl and jobvr; both are passed as 1 below.
extern "C" void zgeev_(const char* jobvl, const char* jobvr, const int* n, std::complex<double>* a, const int* lda,
                       std::complex<double>* w, std::complex<double>* vl, const int* ldvl, std::complex<double>* vr,
                       const int* ldvr, std::complex<double>* work, const int* lwork, double* rwork, int* info,
                       std::size_t jobvlLength, std::size_t jobvrLength);

namespace torvane {
namespace {

// The test compares this text exactly, including the trailing newline.
const char* const kSolverFailure = "The algorithm failed to compute eigenvalues.\n";
const char* const kNotFinite = "The polynomial has coefficients that are not finite numbers.";

bool allFinite(std::span<const Complex> values)
{
    return std::all_of(values.begin(), values.end(),
                       [](const Complex& v) { return std::isfinite(v.real()) && std::isfinite(v.imag()); });
}

// Companion matrix of the monic run b1..bN, column-major: ones on the
// superdiagonal, the last row -bN .. -b1.
std::vector<Complex> companionMatrix(std::span<const Complex> run)
{
    // The caller guarantees at least two coefficients, so n is at least 1. Example: run {1, -3, 2}
    // gives n = 2.
    const std::size_t n = run.size() - 1;
    std::vector<Complex> matrix(n * n, Complex(0.0, 0.0));
    for (std::size_t row = 0; row + 1 < n; ++row)
        matrix[(row + 1) * n + row] = 1.0;
    for (std::size_t column = 0; column < n; ++column)
        matrix[column * n + (n - 1)] = -(run[n - column] / run[0]);
    return matrix;
}

}  // namespace

// zgeev overwrites matrix. Eigenvectors are not requested, so vl and vr point at a dummy.
int lapackEigenvalues(int n, Complex* matrix, Complex* eigenvalues)
{
    const char noVectors = 'N';
    Complex unusedVector(0.0, 0.0);
    // zgeev needs a real workspace of 2n entries.
    std::vector<double> rwork(static_cast<std::size_t>(2 * n));
    int info = 0;
    // An lwork of -1 makes the first call a workspace query only: the optimal size comes back in
    // the real part of optimalSize.
    int lwork = -1;
    Complex optimalSize(0.0, 0.0);
    zgeev_(&noVectors, &noVectors, &n, matrix, &n, eigenvalues, &unusedVector, &n, &unusedVector, &n, &optimalSize,
           &lwork, rwork.data(), &info, 1, 1);
    if (info != 0)
        return info;
    // The value is clamped to at least 1 so the second call always gets a non-empty workspace.
    lwork = std::max(1, int(optimalSize.real()));
    std::vector<Complex> work(static_cast<std::size_t>(lwork));
    zgeev_(&noVectors, &noVectors, &n, matrix, &n, eigenvalues, &unusedVector, &n, &unusedVector, &n, work.data(),
           &lwork, rwork.data(), &info, 1, 1);
    return info;
}

std::vector<Complex> polynomialRoots(std::span<const Complex> coefficients, EigenvalueSolver solver)
{
    std::size_t first = 0;
    std::size_t end = coefficients.size();
    // Only exact zeros are trimmed; a tiny leading coefficient such as 1e-300 is kept and can then
    // overflow the matrix.
    while (first < end && std::abs(coefficients[first]) == 0.0)
        ++first;
    // Trailing zeros are roots at z = 0, and these are dropped: {0, 1, -3, 2, 0, 0} keeps the run
    // {1, -3, 2} and yields only 1 and 2.
    while (end > first && std::abs(coefficients[end - 1]) == 0.0)
        --end;
    // This covers empty input, all-zero input and a single nonzero coefficient, as in {0, 4+1j,
    // 0}.
    if (end - first < 2)
        return {};
    const std::span<const Complex> run = coefficients.subspan(first, end - first);
    // The matrix is built before the finiteness check because dividing by a small b0 can overflow
    // even when every coefficient is finite.
    std::vector<Complex> matrix = companionMatrix(run);
    // LAPACK ends the whole process on a NaN or an infinity in the matrix.
    if (!allFinite(run) || !allFinite(matrix))
        throw std::runtime_error(kNotFinite);
    const int degree = int(run.size() - 1);
    std::vector<Complex> roots(static_cast<std::size_t>(degree));
    // The roots are returned in the order the solver gives them, without sorting.
    if (solver(degree, matrix.data(), roots.data()) != 0)
        throw std::runtime_error(kSolverFailure);
    return roots;
}

}  // namespace torvane
