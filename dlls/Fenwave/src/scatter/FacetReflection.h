#pragma once
// A facet of a plate, lit by one source, reflecting to receivers: the
// physical-optics terms for one receiver or for lanes of four.
#include "scatter/LaneMath.h"
#include "scatter/PlateScattering.h"
#include "scatter/ScatterGeometry.h"

namespace fenwave {

// The two factors of the reflection that depend on the source and facet
// alone: h = -ct cos(tilt) / s2 and b = (ez cos(tilt) cn + eh sin(tilt)) / s2.
struct IncidenceFactors {
    double h = 0.0;
    double b = 0.0;
};

// Below this s2 the incidence is normal to the plate within rounding: the
// TE/TM split has no direction left and the reflection takes its limit.
inline constexpr double kNormalIncidence = 1e-16;

IncidenceFactors incidenceFactors(const ReflectionGeometry& g);

// The reflection factor for the source and facet of `g` towards receivers
// seen at c, ct2 (across and along the plate) and sh, sz (horizontal and
// vertical cosines). The caller has made sure that cn is not negative.
template <class T>
[[gnu::always_inline]] inline ComplexOf<T> reflectionOf(const Fresnel& fresnel, const ReflectionGeometry& g,
                                                       const IncidenceFactors& factors, T c, T ct2, T sh, T sz)
{
    const double cosT = g.cosTilt;
    const double sinT = g.sinTilt;
    const double cosI = g.cosIncidence;
    if (g.s2 < kNormalIncidence) {
        // Normal incidence: gamma2 = -gamma1 and the four terms collapse to
        // -(A1 + A2 + A3 + A4) + gamma1 (A1 - A2 - A3 + A4), whose limits
        // no longer depend on the direction of approach.
        const double side = cosT > 0.0 ? 1.0 : -1.0;
        const T lean = sh * cosT * (c * c + ct2 * ct2) + c * sz * sinT;
        const T sumAll = sh * side * (c - cosI * lean);
        const T alternating = sh * side * (c + cosI * lean);
        return {-sumAll + fresnel.gamma1.real() * alternating, fresnel.gamma1.imag() * alternating};
    }
    const T m1 = c * g.ct + ct2 * g.cn;
    const T m2 = c * g.cn - ct2 * g.ct;
    const double h = factors.h;
    const T a1 = (cosT * sh * ct2 * cosI - g.eh * sh * m1) * h;
    const T f = -cosT * sh * c - sinT * sz;
    const T t = g.ez * sz - g.eh * sh * m2;
    const T a2 = (cosT * sh * ct2 * t - g.eh * sh * m1 * f) * h * cosI;
    const double b = factors.b;
    const T a3 = (t * sz - g.ez - (sinT + f * sz) * cosI) * b;
    const T a4 = (-sinT * t - f * g.ez) * b * cosI;
    const Complex w1 = -1.0 - fresnel.gamma2;
    const Complex w2 = -1.0 + fresnel.gamma2;
    const Complex w3 = -1.0 - fresnel.gamma1;
    const Complex w4 = -1.0 + fresnel.gamma1;
    return {a1 * w1.real() + a2 * w2.real() + a3 * w3.real() + a4 * w4.real(),
            a1 * w1.imag() + a2 * w2.imag() + a3 * w3.imag() + a4 * w4.imag()};
}

// One source lighting one facet: what stays the same for every receiver.
struct FacetLight {
    Vec3 source;
    Vec3 centre;
    Heading heading;
    int array = 0;
    double wavenumber = 0.0;
    Incidence in;
    double cosIncidence = 0.0;
    double s2 = 0.0;
    Fresnel fresnel;
    ReflectionGeometry geometry;   // the receiver's part unused
    IncidenceFactors factors;
    SignalPair direct;      // incident field on the facet
    SignalPair grounded;    // its ground-reflected part
    Complex scale;          // j s / (2 lambda) times the facet area
    double halfKdL = 0.0;
    double halfKdH = 0.0;
    double incidentLean = 0.0;   // eh cn sin(tilt) + ez cos(tilt)
    double imageTerm = 0.0;      // 2 Sz cos(tilt) / rho
};

struct ReflectionOptions {
    bool forced = false;   // receivers behind the plate are computed too
    double captureWeight = 1.0;
};

// Adds the facet's field, by the direct path and by way of the ground, to
// the records of the receivers in front of the plate (all of them when
// forced) and says how many it computed. A receiver's sums do not depend on
// the other receivers passed with it.
long long reflectToReceivers(const FacetLight& light, const ReflectionOptions& options, const FlightPoint* points,
                             FieldRecord* records, std::size_t count);

} // namespace fenwave
