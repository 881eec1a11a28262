// Lanes pass by value to inlined functions only: the AVX2 and the plain build
// of the loop passing them differently does not matter.
#pragma GCC diagnostic ignored "-Wpsabi"

#include "scatter/FacetReflection.h"

#include <algorithm>

namespace fenwave {

IncidenceFactors incidenceFactors(const ReflectionGeometry& g)
{
    if (g.s2 < kNormalIncidence)
        return {};
    return {-g.ct * g.cosTilt / g.s2, (g.ez * g.cosTilt * g.cn + g.eh * g.sinTilt) / g.s2};
}

namespace {

// Complex products and sums on parts, with the terms paired as the
// compiler pairs them for std::complex, so that they round alike.
template <class T>
[[gnu::always_inline]] inline ComplexOf<T> times(const Complex& a, const ComplexOf<T>& b)
{
    return {a.real() * b.re - a.imag() * b.im, a.real() * b.im + a.imag() * b.re};
}

template <class T>
[[gnu::always_inline]] inline ComplexOf<T> times(const ComplexOf<T>& a, const ComplexOf<T>& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

template <class T>
[[gnu::always_inline]] inline ComplexOf<T> plus(const ComplexOf<T>& a, const ComplexOf<T>& b)
{
    return {a.re + b.re, a.im + b.im};
}

// Up to four receivers as lanes; the lanes past `count` repeat the last one.
struct ReceiverLanes {
    Lanes px, py, pz;
    Lanes vx, vy, vz;
};

[[gnu::always_inline]] inline ReceiverLanes receiverLanes(const FlightPoint* points, int count)
{
    ReceiverLanes r;
    for (int i = 0; i < kLaneCount; ++i) {
        const FlightPoint& p = points[std::min(i, count - 1)];
        r.px[i] = p.position.x;
        r.py[i] = p.position.y;
        r.pz[i] = p.position.z;
        r.vx[i] = p.velocity.x;
        r.vy[i] = p.velocity.y;
        r.vz[i] = p.velocity.z;
    }
    return r;
}

// The facet's field at the receivers, U and V of the direct and the ground
// path, from both passes.
struct PathSums {
    ComplexOf<Lanes> u;
    ComplexOf<Lanes> v;
};

[[gnu::always_inline]] inline PathSums pathSums(const FacetLight& light, const ReceiverLanes& r,
                                               const DepartureOf<Lanes>& way)
{
    const Incidence& in = light.in;
    const double cosT = light.geometry.cosTilt;
    const double sinT = light.geometry.sinTilt;
    const double k = light.wavenumber;
    PathSums sums;
    for (const double pass : {1.0, -1.0}) {
        const Lanes dz = pass > 0.0 ? r.pz - light.centre.z : -(light.centre.z + r.pz);
        const Lanes range = sqrtOf(way.rho2 * way.rho2 + dz * dz);
        const Lanes sh = way.rho2 / range;
        const Lanes sz = dz / range;
        const Lanes x1 = light.halfKdL * (in.eh * in.ct - sh * way.ct2);
        const Lanes w = light.incidentLean - (sz * cosT - sh * way.c * sinT);
        const Lanes x2 = light.halfKdH * w;
        const Lanes x3 = light.halfKdH * (light.imageTerm + w);
        Lanes sinPhase;
        Lanes cosPhase;
        sinCosOf(k * range, sinPhase, cosPhase);
        const ComplexOf<Lanes> reflected =
            reflectionOf(light.fresnel, light.geometry, light.factors, way.c, way.ct2, sh, sz);
        const Lanes weight = pass * sincOf(x1, sinOf(x1));
        const ComplexOf<Lanes> q =
            times(ComplexOf<Lanes>{reflected.re * weight, reflected.im * weight},
                  ComplexOf<Lanes>{cosPhase / range, sinPhase / range});
        const Lanes s2 = sincOf(x2, sinOf(x2));
        const Lanes s3 = sincOf(x3, sinOf(x3));
        sums.u = plus(sums.u, {q.re * s2, q.im * s2});
        sums.v = plus(sums.v, {q.re * s3, q.im * s3});
    }
    return sums;
}

[[gnu::always_inline]] inline long long reflectLanes(const FacetLight& light, const ReflectionOptions& options,
                                                   const FlightPoint* points, FieldRecord* records, int count)
{
    const ReceiverLanes r = receiverLanes(points, count);
    const DepartureOf<Lanes> way = departure(r.px - light.centre.x, r.py - light.centre.y, light.heading);
    LaneMask computed = options.forced ? ~LaneMask{} : way.c > 0.0;
    for (int i = count; i < kLaneCount; ++i)
        computed[i] = 0;
    if (!anyLane(computed))
        return 0;

    const PathSums sums = pathSums(light, r, way);
    const ComplexOf<Lanes> csb =
        times(light.scale, plus(times(light.direct.csb, sums.u), times(light.grounded.csb, sums.v)));
    const ComplexOf<Lanes> sbo =
        times(light.scale, plus(times(light.direct.sbo, sums.u), times(light.grounded.sbo, sums.v)));
    const Lanes phase = toneArgument(light.source, light.centre, r.px, r.py, r.pz, r.vx, r.vy, r.vz,
                                     light.wavenumber);
    Lanes sinPhase;
    Lanes cosPhase;
    sinCosOf(phase, sinPhase, cosPhase);
    const ScatteredTerms<Lanes> terms = scatteredTerms(light.array, options.captureWeight, csb, sbo,
                                                       toneFactorsOf(phase, sinPhase, cosPhase));
    long long made = 0;
    for (int i = 0; i < count; ++i) {
        if (computed[i] == 0)
            continue;
        addScatteredTerms(light.array, terms, i, records[i]);
        ++made;
    }
    return made;
}

[[gnu::always_inline]] inline long long reflectAll(const FacetLight& light, const ReflectionOptions& options,
                                                 const FlightPoint* points, FieldRecord* records, std::size_t count)
{
    long long made = 0;
    for (std::size_t first = 0; first < count; first += kLaneCount) {
        const int group = static_cast<int>(std::min<std::size_t>(kLaneCount, count - first));
        made += reflectLanes(light, options, points + first, records + first, group);
    }
    return made;
}

// The same loop built for AVX2, which works on all four lanes at once; both
// builds round every lane alike. Chosen by a plain test rather than an
// indirect function, whose resolver runs before a sanitizer's runtime.
[[gnu::target("avx2")]] long long reflectAllAvx2(const FacetLight& light, const ReflectionOptions& options,
                                                 const FlightPoint* points, FieldRecord* records, std::size_t count)
{
    return reflectAll(light, options, points, records, count);
}

} // namespace

long long reflectToReceivers(const FacetLight& light, const ReflectionOptions& options, const FlightPoint* points,
                             FieldRecord* records, std::size_t count)
{
    if (__builtin_cpu_supports("avx2"))
        return reflectAllAvx2(light, options, points, records, count);
    return reflectAll(light, options, points, records, count);
}

} // namespace fenwave
