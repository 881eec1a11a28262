/*
 * Evaluates the zero-order Hankel function of the second kind from seven-term polynomials: a
 * series in (x/3)^2 for x up to 3, and a modulus-and-phase form in 3/x above it.
 */
#include "scatter/Hankel.h"

#include <cmath>

namespace fenwave {

namespace {

// c[0] + c[1] t + ... + c[6] t^6
double series(const double (&c)[7], double t)
{
    double sum = c[6];
    // Horner's rule, from the highest coefficient down.
    for (int i = 5; i >= 0; --i)
        sum = sum * t + c[i];
    return sum;
}

constexpr double kJ0Small[7] = {1.0, -2.2499997, 1.2656208, -0.3163866, 0.0444479, -0.0039444, 0.0002100};
constexpr double kY0Small[7] = {0.36746691, 0.60559366, -0.74350384, 0.25300117,
                                -0.04261214, 0.00427916, -0.00024846};
constexpr double kModulus[7] = {0.79788456, -0.00000077, -0.00552740, -0.00009512,
                                0.00137237, -0.00072805, 0.00014476};
constexpr double kPhase[7] = {-0.78539816, -0.04166397, -0.00003954, 0.00262573,
                              -0.00054125, -0.00029333, 0.00013558};
constexpr double kHalfPi = 1.570796326795;

} // namespace

Complex hankel0(double x)
{
    // Both parts are taken at |x|, so hankel0(-x) equals hankel0(x).
    x = std::abs(x);
    double j0 = 0.0;
    double y0 = 0.0;
    if (x <= 3.0) {
        const double t = x * x / 9.0;
        j0 = series(kJ0Small, t);
        // Y0 is its series plus (2/pi) ln(x/2) J0; at x = 0 this log term makes the imaginary part
        // infinite.
        y0 = std::log(x / 2.0) * j0 / kHalfPi + series(kY0Small, t);
    } else {
        const double u = 3.0 / x;
        const double f0 = series(kModulus, u);
        const double theta0 = x + series(kPhase, u);
        const double root = std::sqrt(x);
        j0 = f0 * std::cos(theta0) / root;
        y0 = f0 * std::sin(theta0) / root;
    }
    // Y0 is negated so the result is J0 - j Y0.
    return {j0, -y0};
}

} // namespace fenwave
