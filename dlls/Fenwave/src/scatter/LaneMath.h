#pragma once
// Four doubles worked on as one value, for the receiver loop of a plate.
// Every operation acts on each lane alone and rounds exactly as the same
// operation on one double, so a lane's result never depends on its
// neighbours: a point's sums come out the same however the points are
// grouped. The helpers come for double and for Lanes alike, so that one
// template serves a single receiver and four.
#include <algorithm>
#include <cmath>
#include <cstdint>

// The lanes never cross a function boundary that is not inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace fenwave {

inline constexpr int kLaneCount = 4;
using Lanes = double __attribute__((vector_size(kLaneCount * sizeof(double))));
using LaneMask = std::int64_t __attribute__((vector_size(kLaneCount * sizeof(double))));

template <class T>
struct ComplexOf {
    T re{};
    T im{};
};

[[gnu::always_inline]] inline double laneOf(double x, int)
{
    return x;
}

[[gnu::always_inline]] inline double laneOf(Lanes x, int lane)
{
    return x[lane];
}

// The bits of lanes and back. Everything that passes lanes by value is
// inlined: the AVX2 and the plain build of the lane loop pass them differently.
[[gnu::always_inline]] inline LaneMask asBits(Lanes x)
{
    return __builtin_bit_cast(LaneMask, x);
}

[[gnu::always_inline]] inline Lanes asLanes(LaneMask bits)
{
    return __builtin_bit_cast(Lanes, bits);
}

[[gnu::always_inline]] inline double select(bool condition, double yes, double no)
{
    return condition ? yes : no;
}

[[gnu::always_inline]] inline Lanes select(LaneMask condition, Lanes yes, Lanes no)
{
    return asLanes((asBits(yes) & condition) | (asBits(no) & ~condition));
}

[[gnu::always_inline]] inline double absOf(double x)
{
    return std::abs(x);
}

[[gnu::always_inline]] inline Lanes absOf(Lanes x)
{
    return asLanes(asBits(x) & 0x7fffffffffffffff);
}

[[gnu::always_inline]] inline double sqrtOf(double x)
{
    return std::sqrt(x);
}

// A vector square root where the file is built without errno for maths.
[[gnu::always_inline]] inline Lanes sqrtOf(Lanes x)
{
    Lanes root;
    for (int i = 0; i < kLaneCount; ++i)
        root[i] = std::sqrt(x[i]);
    return root;
}

[[gnu::always_inline]] inline bool anyLane(LaneMask mask)
{
    std::int64_t any = 0;
    for (int i = 0; i < kLaneCount; ++i)
        any |= mask[i];
    return any != 0;
}

namespace lanes {

// Arguments up to this size are reduced by pi/2 in three parts, exactly for
// the first; larger ones (and NaN) go to the C library lane by lane.
inline constexpr double kReducedLimit = 1e6;

struct Reduced {
    Lanes y;   // x - n pi/2 in [-pi/4, pi/4], as y + tail
    Lanes tail;
    LaneMask quadrant;   // n mod 4
};

[[gnu::always_inline]] inline Reduced reduce(Lanes x)
{
    constexpr double twoOverPi = 6.36619772367581382433e-01;
    constexpr double roundingShift = 6755399441055744.0;   // 1.5 * 2^52: adding it rounds to an integer
    // pi/2 in pieces of 33 bits, so that n times a piece is exact for n < 2^20.
    constexpr double halfPi1 = 1.57079632673412561417e+00;
    constexpr double halfPi2 = 6.07710050630396597660e-11;
    constexpr double halfPi2Tail = 2.02226624879595063154e-21;
    const Lanes shifted = x * twoOverPi + roundingShift;
    const Lanes n = shifted - roundingShift;
    const Lanes r0 = x - n * halfPi1;
    const Lanes w0 = n * halfPi2;
    const Lanes r = r0 - w0;
    const Lanes w = n * halfPi2Tail - ((r0 - r) - w0);
    Reduced out;
    out.y = r - w;
    out.tail = (r - out.y) - w;
    out.quadrant = asBits(shifted) & 3;
    return out;
}

// sin and cos on [-pi/4, pi/4] by their minimax polynomials, with the
// argument's tail as a first-order correction.
[[gnu::always_inline]] inline Lanes kernelSin(Lanes x, Lanes tail)
{
    const Lanes z = x * x;
    const Lanes v = z * x;
    const Lanes r = 8.33333333332248946124e-03 +
                    z * (-1.98412698298579493134e-04 +
                         z * (2.75573137070700676789e-06 +
                              z * (-2.50507602534068634195e-08 + z * 1.58969099521155010221e-10)));
    return x - ((z * (0.5 * tail - v * r) - tail) - v * -1.66666666666666324348e-01);
}

[[gnu::always_inline]] inline Lanes kernelCos(Lanes x, Lanes tail)
{
    const Lanes z = x * x;
    const Lanes r =
        z * (4.16666666666666019037e-02 +
             z * (-1.38888888888741095749e-03 +
                  z * (2.48015872894767294178e-05 +
                       z * (-2.75573143513906633035e-07 +
                            z * (2.08757232129817482790e-09 + z * -1.13596475577881948265e-11)))));
    const Lanes hz = 0.5 * z;
    const Lanes w = 1.0 - hz;
    return w + (((1.0 - w) - hz) + (z * r - x * tail));
}

// x with its sign flipped where `flip` is 1.
[[gnu::always_inline]] inline Lanes withSignFlipped(LaneMask flip, Lanes x)
{
    return asLanes(asBits(x) ^ (-flip & asBits(-Lanes{})));
}

[[gnu::always_inline]] inline LaneMask outsideReduction(Lanes x)
{
    return asBits(absOf(x)) > __builtin_bit_cast(std::int64_t, kReducedLimit);
}

} // namespace lanes

// sin x and cos x of every lane, within an ulp or so of the C library's.
[[gnu::always_inline]] inline void sinCosOf(Lanes x, Lanes& sine, Lanes& cosine)
{
    const lanes::Reduced r = lanes::reduce(x);
    const Lanes s = lanes::kernelSin(r.y, r.tail);
    const Lanes c = lanes::kernelCos(r.y, r.tail);
    const LaneMask odd = -(r.quadrant & 1);
    sine = lanes::withSignFlipped((r.quadrant >> 1) & 1, select(odd, c, s));
    cosine = lanes::withSignFlipped(((r.quadrant + 1) >> 1) & 1, select(odd, s, c));
    const LaneMask outside = lanes::outsideReduction(x);
    if (!anyLane(outside))
        return;
    for (int i = 0; i < kLaneCount; ++i) {
        if (outside[i] == 0)
            continue;
        sine[i] = std::sin(x[i]);
        cosine[i] = std::cos(x[i]);
    }
}

[[gnu::always_inline]] inline Lanes sinOf(Lanes x)
{
    Lanes sine;
    Lanes cosine;
    sinCosOf(x, sine, cosine);
    return sine;
}

// The sinc rule, sin x / x with its series near 0, given sin x.
template <class T>
[[gnu::always_inline]] inline T sincOf(T x, T sinX)
{
    return select(absOf(x) < 0.0001, 1.0 - x * x / 6.0, sinX / x);
}

// |z| without overflow or underflow, by the plain square root where the
// parts are of ordinary size.
[[gnu::always_inline]] inline double magnitudeOf(double re, double im)
{
    const double m = std::max(std::abs(re), std::abs(im));
    if (m > 1e-150 && m < 1e150)
        return std::sqrt(re * re + im * im);
    return std::hypot(re, im);
}

[[gnu::always_inline]] inline Lanes magnitudeOf(Lanes re, Lanes im)
{
    const Lanes larger = select(absOf(re) < absOf(im), absOf(im), absOf(re));
    const LaneMask unusual = ~((larger > 1e-150) & (larger < 1e150));
    Lanes m = sqrtOf(re * re + im * im);
    if (anyLane(unusual)) {
        for (int i = 0; i < kLaneCount; ++i)
            m[i] = magnitudeOf(re[i], im[i]);
    }
    return m;
}

} // namespace fenwave

#pragma GCC diagnostic pop
