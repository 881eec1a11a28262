/*
 * Checks the ground table entry by entry, the fixed coefficients of types 0 and 1, and the bounds
 * of the reflection coefficient for real grounds. It also checks one value worked by hand.
 */
#include "physics/GroundModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace torvane {
namespace {

const double kOmega = 2.0 * kPi * 113e6;
constexpr double kEpsilon0 = 8.854187817620389e-12;

TEST(GroundModelTest, ElectricalTableOfEveryGroundType)
{
    struct Row {
        int type;
        double sigma, epsilonR;
    };
    const std::vector<Row> table = {{0, 0.0, 0.0},    {1, 0.0, 0.0},   {2, 0.0055, 15.0}, {3, 0.0002, 2.8},
                                    {4, 0.0001, 3.3}, {5, 0.001, 30.0}, {6, 0.001, 80.0},  {7, 5.0, 20.0}};
    for (const Row& row : table) {
        const GroundModel ground(row.type);
        EXPECT_EQ(ground.conductivity(), row.sigma) << row.type;
        EXPECT_EQ(ground.relativePermittivity(), row.epsilonR) << row.type;
        // Exact equality holds because the model forms the same product εr × ε0 from the same
        // constant.
        EXPECT_EQ(ground.permittivity(), row.epsilonR * kEpsilon0) << row.type;
    }
    EXPECT_THROW(GroundModel(8), std::invalid_argument);
    EXPECT_THROW(GroundModel(-1), std::invalid_argument);
}

TEST(GroundModelTest, NotConsideredAndPerfectlyConductingGrounds)
{
    for (const double psi : {0.0, 0.3, kPi / 2.0}) {
        EXPECT_EQ(GroundModel(0).horizontalReflection(psi, kOmega), Complex(0.0, 0.0));
        EXPECT_EQ(GroundModel(1).horizontalReflection(psi, kOmega), Complex(-1.0, 0.0));
    }
}

TEST(GroundModelTest, RealGroundsReflectTotallyAtGrazingAndPartlyAbove)
{
    for (int type = 2; type <= 7; ++type) {
        const GroundModel ground(type);
        // At zero grazing angle every real ground reflects as -1, whatever its conductivity.
        const Complex grazing = ground.horizontalReflection(0.0, kOmega);
        EXPECT_NEAR(grazing.real(), -1.0, 1e-15) << type;
        EXPECT_NEAR(grazing.imag(), 0.0, 1e-15) << type;
        // Above grazing the magnitude drops below 1, up to and including normal incidence at π/2.
        for (const double psi : {0.05, 0.5, 1.2, kPi / 2.0})
            EXPECT_LT(std::abs(ground.horizontalReflection(psi, kOmega)), 1.0) << type << " at " << psi;
    }
    // Sea water is nearly a perfect conductor; dry desert sand is not.
    EXPECT_GT(std::abs(GroundModel(7).horizontalReflection(kPi / 2.0, kOmega)), 0.9);
    EXPECT_LT(std::abs(GroundModel(3).horizontalReflection(kPi / 2.0, kOmega)), 0.3);
}

TEST(GroundModelTest, AverageGroundAtThirtyDegrees)
{
    const Complex epsilon(15.0, -0.0055 / (kOmega * kEpsilon0));
    // sin 30° = 0.5 enters both numerator and denominator, and the conductivity enters through the
    // imaginary part of epsilon.
    const Complex root = std::sqrt(epsilon - 0.75);  // cos^2 30 deg = 3/4
    const Complex expected = (0.5 - root) / (0.5 + root);
    const Complex gamma = GroundModel(2).horizontalReflection(kPi / 6.0, kOmega);
    EXPECT_NEAR(gamma.real(), expected.real(), 1e-12);
    EXPECT_NEAR(gamma.imag(), expected.imag(), 1e-12);
}

}  // namespace
}  // namespace torvane
