/*
 * Numerical helpers for the field code. Gauss-Legendre quadrature maps fixed rules onto any
 * interval; the rules are built by Newton iteration on first use and then cached. The file also
 * holds a polynomial approximation of the order-zero Hankel function of the second kind, sinc with
 * a small-argument series, and the two UTD distance parameters. Vector helpers avoid dividing by a
 * zero length or leaving acos's domain. Integrands are plain function pointers with an opaque
 * context that the quadrature passes through unchanged.
 */
#include "physics/Numerics.h"

#include <algorithm>
#include <array>
#include <vector>

namespace torvane {
namespace {

// Every tabulated size is even, so each rule is symmetric with no node at zero, and only its
// positive half is stored.
constexpr std::array<int, 12> kRuleSizes = {2, 4, 8, 10, 12, 16, 24, 32, 64, 128, 256, 512};

// Positive nodes of one n-point rule, largest first, with their weights.
struct GaussRule {
    std::vector<double> nodes;
    std::vector<double> weights;
};

// Legendre polynomial P_n(t) and its derivative by the three-term recurrence.
std::pair<double, double> legendreWithDerivative(int n, double t)
{
    double previous = 1.0;
    double current = t;
    for (int k = 2; k <= n; ++k) {
        const double next = ((2.0 * k - 1.0) * t * current - (k - 1.0) * previous) / k;
        previous = current;
        current = next;
    }
    // Uses the identity (t² - 1) P_n' = n (t P_n - P_{n-1}).
    const double derivative = n * (t * current - previous) / (t * t - 1.0);
    return {current, derivative};
}

GaussRule makeRule(int n)
{
    GaussRule rule;
    // Only the n/2 positive zeros are kept, largest first; i = 1 starts nearest 1.
    for (int i = 1; i <= n / 2; ++i) {
        // Newton from the classical first guess of the i-th largest zero.
        double t = std::cos(kPi * (i - 0.25) / (n + 0.5));
        // Stops once a Newton step falls below 1e-16, or after 100 iterations.
        for (int iteration = 0; iteration < 100; ++iteration) {
            const auto [value, derivative] = legendreWithDerivative(n, t);
            const double step = value / derivative;
            t -= step;
            if (std::fabs(step) < 1e-16)
                break;
        }
        const double derivative = legendreWithDerivative(n, t).second;
        rule.nodes.push_back(t);
        // Weight 2 / ((1 - t²) P_n'(t)²), using the derivative at the converged node.
        rule.weights.push_back(2.0 / ((1.0 - t * t) * derivative * derivative));
    }
    return rule;
}

const GaussRule& ruleFor(int order)
{
    // Built on the first call; the language runs this static initialisation once even with
    // concurrent callers.
    static const std::vector<GaussRule> rules = [] {
        std::vector<GaussRule> all;
        for (const int size : kRuleSizes)
            all.push_back(makeRule(size));
        return all;
    }();
    // Picks the smallest size at least equal to order. For example, order 9 picks 10, order 0 or
    // any negative picks 2, and anything above 512 falls back to 512.
    const auto found = std::find_if(kRuleSizes.begin(), kRuleSizes.end(), [order](int size) { return size >= order; });
    const auto index = found == kRuleSizes.end() ? kRuleSizes.size() - 1 : std::size_t(found - kRuleSizes.begin());
    return rules[index];
}

double polynomial(const std::array<double, 7>& coefficients, double u)
{
    double sum = 0.0;
    // Horner evaluation. Coefficients are stored lowest power first, so they are walked in
    // reverse.
    for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c)
        sum = sum * u + *c;
    return sum;
}

// Bessel approximations of order zero in powers of (a/3)^2 and of 3/a.
constexpr std::array<double, 7> kJ0Series = {1.0, -2.2499997, 1.2656208, -0.3163866, 0.0444479, -0.0039444, 0.0002100};
constexpr std::array<double, 7> kY0Series = {0.36746691, 0.60559366, -0.74350384, 0.25300117,
                                             -0.04261214, 0.00427916, -0.00024846};
constexpr std::array<double, 7> kF0Series = {0.79788456, -0.00000077, -0.00552740, -0.00009512,
                                             0.00137237, -0.00072805, 0.00014476};
constexpr std::array<double, 7> kTheta0Series = {-0.78539816, -0.04166397, -0.00003954, 0.00262573,
                                                 -0.00054125, -0.00029333, 0.00013558};

double utdDistance(double betaDegrees, double n, double sign)
{
    const double b = betaDegrees * kPi / 180.0;
    // N± is the integer nearest (β ± π)/(2πn). For example, β = 90° and n = 2 give (π/2 + π)/(4π)
    // = 0.375, so N+ = 0 and a+ = 2cos²(-π/4) = 1.
    const double integer = nearestInteger((b + sign * kPi) / (2.0 * kPi * n));
    const double c = std::cos((2.0 * kPi * n * integer - b) / 2.0);
    return 2.0 * c * c;
}

}  // namespace

Complex gaussLegendre(Integrand f, const void* context, double lower, double upper, int order)
{
    // Node t in [-1, 1] maps to c ± h t, and h also scales the weights to the interval width.
    const double h = (upper - lower) / 2.0;
    const double c = (lower + upper) / 2.0;
    // Order 1 is the midpoint rule: one evaluation weighted by the full width.
    if (order == 1)
        return (upper - lower) * f(c, context);
    const GaussRule& rule = ruleFor(order);
    Complex sum = 0.0;
    for (std::size_t i = 0; i < rule.nodes.size(); ++i) {
        // Each node is evaluated below the centre, then above, largest node first.
        const Complex below = f(c - h * rule.nodes[i], context);
        const Complex above = f(c + h * rule.nodes[i], context);
        sum += rule.weights[i] * (below + above);
    }
    return h * sum;
}

Complex hankel02(double x)
{
    const double a = std::fabs(x);
    double j0 = 0.0;
    double y0 = 0.0;
    // The series form in u = (a/3)² covers a up to 3 and the asymptotic form in 3/a covers larger
    // a; the two meet at a = 3. At a = 0 the log term makes Y0 infinite.
    if (a <= 3.0) {
        const double u = (a / 3.0) * (a / 3.0);
        j0 = polynomial(kJ0Series, u);
        y0 = (2.0 / kPi) * std::log(a / 2.0) * j0 + polynomial(kY0Series, u);
    } else {
        const double u = 3.0 / a;
        const double f0 = polynomial(kF0Series, u);
        const double theta0 = a + polynomial(kTheta0Series, u);
        j0 = f0 * std::cos(theta0) / std::sqrt(a);
        y0 = f0 * std::sin(theta0) / std::sqrt(a);
    }
    // Returns J0 - jY0, so the imaginary part is -Y0.
    return {j0, -y0};
}

double sinc(double x)
{
    // The series 1 - x²/6 avoids 0/0 at zero. The comparison is strict, so exactly 1e-4 already
    // uses sin/x.
    if (std::fabs(x) < 1e-4)
        return 1.0 - x * x / 6.0;
    return std::sin(x) / x;
}

double utdDistancePlus(double betaDegrees, double n) { return utdDistance(betaDegrees, n, 1.0); }

double utdDistanceMinus(double betaDegrees, double n) { return utdDistance(betaDegrees, n, -1.0); }

double nearestInteger(double x) { return std::floor(x + 0.500000001); }

Vec3 unitVector(const Vec3& v)
{
    const double magnitude = length(v);
    // Only an exact zero length takes the fallback; tiny nonzero vectors are still divided.
    if (magnitude == 0.0) {
        const double third = 1.0 / std::sqrt(3.0);
        return {third, third, third};
    }
    return v / magnitude;
}

double clampedAcos(double cosine) { return std::acos(std::clamp(cosine, -1.0, 1.0)); }

}  // namespace torvane
