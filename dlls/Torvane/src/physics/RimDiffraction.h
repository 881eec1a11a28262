#pragma once

#include "physics/Numerics.h"
#include "physics/Vec3.h"

#include <array>
#include <vector>

namespace torvane {

// Coefficients c0..c6 of the rim-point polynomial in z = exp(j phi); c0
// multiplies z^6.
using RimPolynomial = std::array<Complex, 7>;

// One rim point seen from source S and observer direction P.
struct RimGeometry {
    double beta0 = 0.0;           // degrees
    double phiSource = 0.0;       // phi', degrees
    double phi = 0.0;             // degrees
    double phiImage = 0.0;        // degrees
    double thetaIncidence = 0.0;  // degrees from the vertical
    double sourceDistance = 0.0;  // s'
    double distance = 0.0;        // s
    double imageDistance = 0.0;   // s img
    double length = 0.0;          // L
    double caustic = 0.0;         // rho e
    double causticImage = 0.0;    // rho e img
    double polarisation = 0.0;
    // A ray along the rim tangent, a source on the rim or a caustic at
    // infinity: the rim point contributes nothing.
    bool degenerate = false;
};

struct RimTerms {
    Complex direct;
    Complex image;
};

RimPolynomial rimPolynomial(const Vec3& centre, const Vec3& source, const Vec3& p, double radius);

// Azimuths (degrees, counter-clockwise from east) of the rim points from which
// a diffracted ray leaves towards the direction of P.
std::vector<double> rimPointFinder(const Vec3& centre, const Vec3& source, const Vec3& p, double radius);

RimGeometry rimGeometry(const Vec3& centre, const Vec3& source, double radius, double phiDegrees, const Vec3& p);

// Soft diffraction coefficient of a wedge of index n; angles in degrees.
Complex wedgeDiffraction(double phi, double phiSource, double length, double n, double k, double beta0);

Complex transitionFunction(double x);

RimTerms rimTerms(const Vec3& centre, const Vec3& source, double radius, double phiDegrees, const Vec3& p,
                  double n, double k);

}  // namespace torvane
