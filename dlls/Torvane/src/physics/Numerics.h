#pragma once

#include "physics/Vec3.h"

#include <complex>

namespace torvane {

using Complex = std::complex<double>;

// Complex integrand of a quadrature: abscissa and the caller's context.
using Integrand = Complex (*)(double x, const void* context);

// Gauss-Legendre quadrature of f over [lower, upper]; order 1 is the midpoint
// rule, other orders take the smallest tabulated rule of at least that many
// points (2 to 512).
Complex gaussLegendre(Integrand f, const void* context, double lower, double upper, int order);

// Hankel function of the second kind, order zero, of |x|: J0 - j Y0.
Complex hankel02(double x);

double sinc(double x);

// Distance parameters a+ and a- of the wedge transition function; beta in
// degrees, n the wedge index.
double utdDistancePlus(double betaDegrees, double n);
double utdDistanceMinus(double betaDegrees, double n);

// floor(x + 0.500000001): halves and near-halves round up.
double nearestInteger(double x);

// v / |v|; the zero vector gives (1, 1, 1)/sqrt(3).
Vec3 unitVector(const Vec3& v);

// acos of a cosine computed from unit vectors, which rounding can push just
// outside [-1, 1].
double clampedAcos(double cosine);

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;
constexpr double kRadiansPerDegree = kPi / 180.0;

}  // namespace torvane
