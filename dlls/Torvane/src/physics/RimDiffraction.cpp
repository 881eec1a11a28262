/*
 * Computes the field diffracted at the circular rim of a horizontal disc towards a far observer
 * direction, together with a contribution for the direction mirrored in z. rimPolynomial turns the
 * squared angle condition into a degree-six polynomial in z = exp(j phi). rimPointFinder takes the
 * angles of that polynomial's roots, keeps those that pass the unsquared condition and drops
 * repeats. For each azimuth kept, rimGeometry derives the distances, edge angles, caustic
 * distances and polarisation, and it flags cases where these cannot be formed. rimTerms combines
 * that geometry with wedgeDiffraction and transitionFunction into a direct term and an image term;
 * a degenerate rim point yields zeros.
 */
#include "physics/RimDiffraction.h"

#include "physics/PolynomialRoots.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace torvane {
namespace {

// Squaring the condition also admits rim points where the two tangent cosines have opposite signs.
// The unsquared comparison, accepted within this many degrees, rejects those points.
constexpr double kAcceptTolerance = 1e-4;  // degrees

double toRadians(double degrees) { return degrees * kPi / 180.0; }
double toDegrees(double radians) { return radians * 180.0 / kPi; }

// Azimuths within rounding of -180 and of 0 take their canonical value.
double canonicalAzimuth(double degrees)
{
    // atan2 can land on either side of the branch cut; both -180 and 180 are reported as 180, as
    // the on-axis test expects.
    if (degrees > -180.00001 && degrees < -179.99999)
        return 180.0;
    // This turns -0 and rounding noise near 0 into exactly 0.
    if (degrees > -1e-9 && degrees < 1e-9)
        return 0.0;
    return degrees;
}

// The point is placed around the z axis; only the height of the rim plane is taken from the
// caller.
Vec3 rimPoint(double radius, double phiRadians, double planeHeight)
{
    return {radius * std::cos(phiRadians), radius * std::sin(phiRadians), planeHeight};
}

// Keller's condition without the squaring: the incident ray and the
// observer direction make the same angle with the rim tangent.
bool satisfiesKeller(const Vec3& centre, const Vec3& source, const Vec3& direction, double radius, double phiDegrees)
{
    const double phi = toRadians(phiDegrees);
    const Vec3 tangent{-std::sin(phi), std::cos(phi), 0.0};
    const Vec3 incident = unitVector(rimPoint(radius, phi, centre.z) - source);
    // Equal angles with the tangent are equivalent to equal cosines, because acos is one-to-one on
    // [-1, 1].
    const double difference = clampedAcos(dot(incident, tangent)) - clampedAcos(dot(direction, tangent));
    return std::fabs(toDegrees(difference)) < kAcceptTolerance;
}

// Zero counts as positive, so a direction lying in the rim plane takes the upper-face branch of
// edgeAngle.
double signOf(double x) { return x >= 0.0 ? 1.0 : -1.0; }

// Angle around the edge from the upper face (0) to the lower face (2 pi) of
// a direction whose part across the tangent is given; 0 length is degenerate.
double edgeAngle(const Vec3& across, const Vec3& inward)
{
    // For across.z >= 0 the result is acos(inward . across), in [0, pi]; below the plane it is 2
    // pi minus that. Example: for an observer 20 degrees up at the phi = 0 rim point, inward .
    // across = -cos 20, which gives 160 degrees; the mirrored direction gives 200.
    return kPi - signOf(across.z) * (kPi - clampedAcos(dot(inward, across)));
}

// The result is not normalised; callers divide by its length after checking it is nonzero.
Vec3 acrossTangent(const Vec3& v, const Vec3& tangent) { return v - dot(v, tangent) * tangent; }

// A negative caustic distance gives an imaginary root: rho = -4 gives 2j.
Complex sqrtCaustic(double rho) { return rho >= 0.0 ? Complex(std::sqrt(rho), 0.0) : Complex(0.0, std::sqrt(-rho)); }

// Returns exp(-j k distance).
Complex phaseFactor(double k, double distance) { return std::polar(1.0, -k * distance); }

// One half of the wedge term: cot(argument) F(kL a). An argument of exactly 0
// has an unbounded cotangent over a vanishing F; the summand is left out.
Complex cotangentSummand(double argument, double klTimesDistance)
{
    // Only an exact zero is skipped. The shadow-boundary test shows that the result then equals
    // the mean of the values just either side.
    if (argument == 0.0)
        return 0.0;
    return std::cos(argument) / std::sin(argument) * transitionFunction(klTimesDistance);
}

Complex wedgeTerm(double betaDegrees, double n, double kl)
{
    const double b = toRadians(betaDegrees);
    // The two summands use the arguments (pi + beta)/(2n) and (pi - beta)/(2n), with beta in
    // radians.
    return cotangentSummand((kPi + b) / (2.0 * n), kl * utdDistancePlus(betaDegrees, n)) +
           cotangentSummand((kPi - b) / (2.0 * n), kl * utdDistanceMinus(betaDegrees, n));
}

// One piece of a piecewise-linear approximation: a value is start value + slope * (a - start),
// separately for the real and imaginary parts.
struct TableInterval {
    double start;
    double realStart;
    double realSlope;
    double imagStart;
    double imagSlope;
};

// The starts are in ascending order; the lookup below relies on this because it scans from the
// end.
constexpr std::array<TableInterval, 7> kTransitionTable = {{
    {0.3, 0.5729, 0.5195, 0.2677, 0.0025},
    {0.5, 0.6768, 0.3355, 0.2682, -0.0665},
    {0.7, 0.7439, 0.2187, 0.2549, -0.0757},
    {1.0, 0.8095, 0.127, 0.2322, -0.068},
    {1.5, 0.873, 0.0638, 0.1982, -0.0506},
    {2.3, 0.924, 0.0246, 0.1577, -0.0296},
    {4.0, 0.9658, 0.0093, 0.1073, -0.0163},
}};

Complex transitionMagnitudeForm(double a)
{
    // Below 0.3 a short series is used, rotated by exp(j(pi/4 + a)). At a = 0 it gives 0.
    if (a < 0.3) {
        const Complex rotation = std::polar(1.0, kPi / 4.0);
        const Complex back = std::polar(1.0, -kPi / 4.0);
        return (std::sqrt(kPi * a) - 2.0 * a * rotation - (2.0 / 3.0) * a * a * back) *
               std::polar(1.0, kPi / 4.0 + a);
    }
    if (a <= 5.5) {
        // The scan walks back from the last interval until it finds one whose start is at most a.
        // Because a >= 0.3 here, the first interval always ends the scan. Example: a = 1.2 selects
        // start 1.0 with offset 0.2, giving 0.8349 + 0.2186j.
        auto interval = kTransitionTable.rbegin();
        while (interval->start > a)
            ++interval;
        const double offset = a - interval->start;
        return {interval->realStart + interval->realSlope * offset, interval->imagStart + interval->imagSlope * offset};
    }
    const double a2 = a * a;
    // Above 5.5 an expansion in 1/a is used: at a = 100 the real part is 1 - 3/40000 + 75/1.6e9.
    return {1.0 - 3.0 / (4.0 * a2) + 75.0 / (16.0 * a2 * a2), 1.0 / (2.0 * a) - 15.0 / (8.0 * a2 * a)};
}

}  // namespace

// The test checks these coefficients as -8j z^3 times the squared angle condition. Each
// coefficient satisfies c(6-k) = -conj(c(k)), so every root z is paired with 1/conj(z), its
// reflection in the unit circle.
RimPolynomial rimPolynomial(const Vec3& centre, const Vec3& source, const Vec3& p, double radius)
{
    const Vec3 s = unitVector(p);
    const double x = source.x;
    const double y = source.y;
    const double a = radius;
    const double dz = source.z - centre.z;
    // With this r2, the squared distance from the source to the rim point at phi is r2 - 2a(x cos
    // phi + y sin phi).
    const double r2 = a * a + x * x + y * y + dz * dz;
    const double bigA = x * x - s.x * s.x * r2;
    const double bigB = y * y - s.y * s.y * r2;
    const double w = 2.0 * (x * y - s.x * s.y * r2);
    const double d1 = 2.0 * a * x * s.y * s.y;
    const double d2 = 4.0 * a * y * s.x * s.y - 2.0 * a * x * s.x * s.x;
    const double d3 = 2.0 * a * y * s.x * s.x;
    const double d4 = 4.0 * a * x * s.x * s.y - 2.0 * a * y * s.y * s.y;
    return {{
        {d3 + d4, -d1 - d2},
        {2.0 * w, 2.0 * bigA - 2.0 * bigB},
        {d4 - 3.0 * d3, d2 - 3.0 * d1},
        {0.0, -4.0 * bigA - 4.0 * bigB},
        {3.0 * d3 - d4, d2 - 3.0 * d1},
        {-2.0 * w, 2.0 * bigA - 2.0 * bigB},
        {-d4 - d3, -d1 - d2},
    }};
}

// If every root fails the angle check, the result is empty.
std::vector<double> rimPointFinder(const Vec3& centre, const Vec3& source, const Vec3& p, double radius)
{
    // A counterpoise without extent has no rim to diffract at.
    if (radius == 0.0)
        return {};
    const Vec3 direction = unitVector(p);
    const RimPolynomial coefficients = rimPolynomial(centre, source, p, radius);
    std::vector<double> azimuths;
    std::vector<double> wholeDegrees;
    for (const Complex& root : polynomialRoots(coefficients)) {
        // Only the angle of a root is used, so a root off the unit circle is also tested, through
        // the angle check that follows.
        const double phi = canonicalAzimuth(toDegrees(std::atan2(root.imag(), root.real())));
        if (!satisfiesKeller(centre, source, direction, radius, phi))
            continue;
        // A double root gives the same rim point twice.
        const double snapped = std::floor(phi + 0.5);
        // Azimuths are compared after rounding to whole degrees, so 11.6 and 12.4 both become 12
        // and only the first found is kept.
        if (std::find(wholeDegrees.begin(), wholeDegrees.end(), snapped) != wholeDegrees.end())
            continue;
        wholeDegrees.push_back(snapped);
        azimuths.push_back(phi);
    }
    return azimuths;
}

RimGeometry rimGeometry(const Vec3& centre, const Vec3& source, double radius, double phiDegrees, const Vec3& p)
{
    RimGeometry g;
    const Vec3 q = rimPoint(radius, toRadians(phiDegrees), centre.z);
    const Vec3 pHat = unitVector(p);
    // Horizontal unit vector from the rim point towards the centre. The tangent is this vector
    // turned clockwise: at phi = 0, inward is -x and the tangent is +y, the same counter-clockwise
    // tangent that satisfiesKeller uses.
    const Vec3 inward = unitVector({centre.x - q.x, centre.y - q.y, 0.0});
    const Vec3 tangent{inward.y, -inward.x, 0.0};

    g.sourceDistance = length(q - source);
    const Vec3 incident = unitVector(q - source);
    // This is zero when the incident ray runs along the tangent; the degenerate check below
    // catches that case.
    const Vec3 edgeNormal = -cross(tangent, incident);
    const double edgeNormalLength = length(edgeNormal);
    const Vec3 horizontalIncident = unitVector({q.x - source.x, q.y - source.y, 0.0});
    // Horizontal azimuth of the incident ray, in (-pi, pi], taken from the sign of its y part.
    const double psi = horizontalIncident.y < 0.0 ? -clampedAcos(horizontalIncident.x) : clampedAcos(horizontalIncident.x);

    const double beta0 = clampedAcos(dot(incident, tangent));
    const double sinBeta0 = std::sin(beta0);
    const Vec3 incidentAcross = acrossTangent(incident, tangent);
    const Vec3 observerAcross = acrossTangent(pHat, tangent);
    const Vec3 imageAcross = acrossTangent({pHat.x, pHat.y, -pHat.z}, tangent);
    const double incidentAcrossLength = length(incidentAcross);
    const double observerAcrossLength = length(observerAcross);
    const double imageAcrossLength = length(imageAcross);

    // Each listed quantity is later used as a divisor or normaliser. A degenerate result keeps 0
    // in every other field.
    g.degenerate = g.sourceDistance == 0.0 || edgeNormalLength == 0.0 || sinBeta0 == 0.0 ||
                   incidentAcrossLength == 0.0 || observerAcrossLength == 0.0 || imageAcrossLength == 0.0;
    if (g.degenerate)
        return g;

    const Vec3 binormal = cross(edgeNormal / edgeNormalLength, incident);
    // The binormal is projected on the horizontal direction perpendicular to the incident azimuth;
    // for an on-axis source it is 1.
    g.polarisation = dot(binormal, {-std::sin(psi), std::cos(psi), 0.0});
    g.beta0 = toDegrees(beta0);
    g.phiSource = toDegrees(edgeAngle(-(incidentAcross / incidentAcrossLength), inward));
    g.phi = toDegrees(edgeAngle(observerAcross / observerAcrossLength, inward));
    g.phiImage = toDegrees(edgeAngle(imageAcross / imageAcrossLength, inward));
    g.thetaIncidence = toDegrees(clampedAcos(incident.z));
    // L = s' sin^2 beta0; at beta0 = 90 degrees this equals s'.
    g.length = g.sourceDistance * sinBeta0 * sinBeta0;

    const double curvature = radius * sinBeta0 * sinBeta0;
    // 1/rho = 1/s' - (incident - pHat) . (-inward) / (a sin^2 beta0). For an on-axis source and an
    // observer at elevation e in the rim point's plane, this is 1/s' - (a/s' - cos e)/a.
    const double inverseCaustic = 1.0 / g.sourceDistance - dot(incident - pHat, -inward) / curvature;
    const Vec3 imageHat{pHat.x, pHat.y, -pHat.z};
    const double inverseCausticImage = 1.0 / g.sourceDistance - dot(incident - imageHat, -inward) / curvature;
    // A zero inverse would put the caustic at infinity.
    if (inverseCaustic == 0.0 || inverseCausticImage == 0.0) {
        g.degenerate = true;
        return g;
    }
    g.caustic = 1.0 / inverseCaustic;
    g.causticImage = 1.0 / inverseCausticImage;

    const Vec3 radial = unitVector({q.x, q.y, 0.0});
    // Far-field path from the rim point: |p| reduced by the projections of the centre height and
    // of the rim radius onto the observer direction.
    g.distance = length(p) - pHat.z * centre.z - radius * dot(radial, pHat);
    // The image path is longer by 2 cz pHat.z.
    g.imageDistance = g.distance + 2.0 * centre.z * pHat.z;
    return g;
}

Complex wedgeDiffraction(double phi, double phiSource, double length, double n, double k, double beta0)
{
    // Prefactor -exp(-j pi/4) / (2n sqrt(2 pi k) sin beta0); the result is the wedge term at phi -
    // phi' minus the wedge term at phi + phi'.
    const Complex prefactor =
        -std::polar(1.0, -kPi / 4.0) / (2.0 * n * std::sqrt(2.0 * kPi * k) * std::sin(toRadians(beta0)));
    const double kl = k * length;
    return prefactor * wedgeTerm(phi - phiSource, n, kl) - prefactor * wedgeTerm(phi + phiSource, n, kl);
}

Complex transitionFunction(double x)
{
    const Complex value = transitionMagnitudeForm(std::fabs(x));
    // Negative arguments give the conjugate, and an argument of 0 gives 0.
    return x > 0.0 ? value : std::conj(value);
}

RimTerms rimTerms(const Vec3& centre, const Vec3& source, double radius, double phiDegrees, const Vec3& p, double n,
                  double k)
{
    const RimGeometry g = rimGeometry(centre, source, radius, phiDegrees, p);
    if (g.degenerate)
        return {};
    // Incident field: sin theta times polarisation times the spherical wave exp(-jks')/s'.
    const Complex incidentField =
        std::sin(toRadians(g.thetaIncidence)) * g.polarisation * phaseFactor(k, g.sourceDistance) / g.sourceDistance;
    RimTerms terms;
    // A path of length 0 has no finite far-field term.
    if (g.distance != 0.0) {
        const Complex ds = wedgeDiffraction(g.phi, g.phiSource, g.length, n, k, g.beta0);
        terms.direct = incidentField * ds * sqrtCaustic(g.caustic) * phaseFactor(k, g.distance) / g.distance;
    }
    if (g.imageDistance != 0.0) {
        // The image term repeats the direct one with the mirrored edge angle, caustic and
        // distance.
        const Complex ds = wedgeDiffraction(g.phiImage, g.phiSource, g.length, n, k, g.beta0);
        terms.image =
            incidentField * ds * sqrtCaustic(g.causticImage) * phaseFactor(k, g.imageDistance) / g.imageDistance;
    }
    return terms;
}

}  // namespace torvane
