#include "physics/PolynomialRoots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace torvane {
namespace {

// Every expected root has a computed root next to it, and the counts agree.
void expectRoots(const std::vector<Complex>& coefficients, const std::vector<Complex>& expected)
{
    const std::vector<Complex> roots = polynomialRoots(coefficients);
    ASSERT_EQ(roots.size(), expected.size());
    for (const Complex& root : expected) {
        const auto nearest = std::min_element(roots.begin(), roots.end(), [&root](const Complex& a, const Complex& b) {
            return std::abs(a - root) < std::abs(b - root);
        });
        EXPECT_LT(std::abs(*nearest - root), 1e-12) << root;
    }
}

TEST(PolynomialRootsTest, RootsOfComplexPolynomials)
{
    // (z - 1)(z - 2)(z + 3j) = z^3 + (3j - 3) z^2 + (2 - 9j) z + 6j
    expectRoots({{1, 0}, {-3, 3}, {2, -9}, {0, 6}}, {{0, -3}, {1, 0}, {2, 0}});
    // 2j (z^2 + 1): the leading coefficient is divided out.
    expectRoots({{0, 2}, {0, 0}, {0, 2}}, {{0, -1}, {0, 1}});
}

TEST(PolynomialRootsTest, ZeroLeadingAndTrailingCoefficientsAreDropped)
{
    // 0 z^5 + z^4 - 3 z^3 + 2 z^2 + 0 z + 0: roots at 0 are not kept.
    expectRoots({{0, 0}, {1, 0}, {-3, 0}, {2, 0}, {0, 0}, {0, 0}}, {{1, 0}, {2, 0}});
}

TEST(PolynomialRootsTest, DegenerateRunsHaveNoRoots)
{
    EXPECT_TRUE(polynomialRoots(std::vector<Complex>(7, Complex(0.0, 0.0))).empty());
    EXPECT_TRUE(polynomialRoots(std::vector<Complex>{{0, 0}, {4, 1}, {0, 0}}).empty());
    EXPECT_TRUE(polynomialRoots(std::vector<Complex>{}).empty());
}

int failingRootSolver(int, Complex*, Complex*) { return 1; }

TEST(PolynomialRootsTest, SolverFailureRaisesTheEigenvalueMessage)
{
    try {
        polynomialRoots(std::vector<Complex>{{1, 0}, {0, 0}, {-1, 0}}, failingRootSolver);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "The algorithm failed to compute eigenvalues.\n");
    }
}

TEST(PolynomialRootsTest, NonFiniteCoefficientsFailInsteadOfReachingLapack)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_THROW(polynomialRoots(std::vector<Complex>{{1, 0}, {nan, 0}, {-1, 0}}), std::runtime_error);
    EXPECT_THROW(polynomialRoots(std::vector<Complex>{{inf, 0}, {1, 0}, {-1, 0}}), std::runtime_error);
    // A tiny leading coefficient overflows the companion matrix.
    EXPECT_THROW(polynomialRoots(std::vector<Complex>{{1e-300, 0}, {1e300, 0}, {-1, 0}}), std::runtime_error);
}

}  // namespace
}  // namespace torvane
