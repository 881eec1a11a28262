/*
 * Maps a ground type 0..7 to its tabulated conductivity and relative permittivity, and computes
 * the horizontal-polarisation reflection coefficient from them. Types 0 and 1 return fixed values,
 * 0 and -1, before any electrical value is read. Types 2..7 use the complex permittivity εr -
 * jσ/(ωε0).
 */
#include "physics/GroundModel.h"

#include "input/VorModelInput.h"

#include <array>
#include <new>
#include <stdexcept>

namespace torvane {
namespace {

constexpr double kVacuumPermittivity = 8.854187817620389e-12;

struct GroundElectrics {
    double conductivity;
    double relativePermittivity;
};

// Not considered, perfectly conducting, average, desert, snow-covered, swamp,
// fresh water, sea water.
constexpr std::array<GroundElectrics, 8> kGrounds = {{
    {0.0, 0.0},
    {0.0, 0.0},
    {0.0055, 15.0},
    {0.0002, 2.8},
    {0.0001, 3.3},
    {0.001, 30.0},
    {0.001, 80.0},
    {5.0, 20.0},
}};

const GroundElectrics& electricsOf(int groundType)
{
    // Out-of-range types throw here, before any table read.
    if (groundType < 0 || groundType >= int(kGrounds.size()))
        throw std::invalid_argument("ground type outside 0..7");
    return kGrounds[std::size_t(groundType)];
}

}  // namespace

// permittivity_ reads relativePermittivity_, so it must stay declared after it, since members
// initialise in declaration order.
GroundModel::GroundModel(int groundType)
    : groundType_(groundType),
      conductivity_(electricsOf(groundType).conductivity),
      relativePermittivity_(electricsOf(groundType).relativePermittivity),
      permittivity_(relativePermittivity_ * kVacuumPermittivity)
{
}

Complex GroundModel::horizontalReflection(double psi, double omega) const
{
    if (groundType_ == 0)
        return 0.0;
    if (groundType_ == 1)
        return -1.0;
    // For average ground at 113 MHz, σ/(ωε0) = 0.0055 / (7.1e8 × 8.85e-12) ≈ 0.875.
    const Complex epsilon(relativePermittivity_, -conductivity_ / (omega * kVacuumPermittivity));
    const double sinPsi = std::sin(psi);
    const double cosPsi = std::cos(psi);
    // At psi = 0, sinPsi is 0 and the ratio is -root/root = -1 for every real ground. At psi =
    // π/2, cos is 0 and the result is (1 - √ε)/(1 + √ε).
    const Complex root = std::sqrt(epsilon - cosPsi * cosPsi);
    return (sinPsi - root) / (sinPsi + root);
}

std::unique_ptr<GroundModel> makeGround(const VorModelInput& input)
{
    // nothrow only turns an allocation failure into null; an invalid ground type still throws
    // invalid_argument from the constructor.
    return std::unique_ptr<GroundModel>(new (std::nothrow) GroundModel(input.groundType()));
}

}  // namespace torvane
