/*
 * Implements the float quaternion: conversion from a rotation matrix, bounds-checked component
 * indexing, conversion back to a matrix, and spherical interpolation. The matrix constructor reads
 * Mat4T's column-major elements through a row-first accessor. Indexing with 0 to 3 lets it write
 * whichever of x, y or z the largest diagonal picks. Local helpers for the four-component dot
 * product, scaling and normalising serve slerp.
 */
#include "math/QuatT.h"

#include <fmt/core.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <source_location>

namespace Kelm
{

namespace
{

template <typename T> T dot4(const QuatT<T>& a, const QuatT<T>& b)
{
    return a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
}

template <typename T> QuatT<T> scaled(const QuatT<T>& q, T s)
{
    return {q.w * s, q.x * s, q.y * s, q.z * s};
}

template <typename T> QuatT<T> normalized(const QuatT<T>& q)
{
    return scaled(q, T(1) / std::sqrt(dot4(q, q)));
}

} // namespace

template <typename T> QuatT<T>::QuatT(const Mat4T<T>& rotation)
{
    // at takes the column first; this accessor swaps the order so the formulas read as R(row,
    // column).
    const auto R = [&rotation](std::size_t row, std::size_t column) { return rotation.at(column, row); };
    const T trace = rotation[0] + rotation[5] + rotation[10];
    // A positive trace means w is the largest component, and s = sqrt(trace + 1) is above 1, so
    // the division by s is well conditioned.
    if (trace > T(0))
    {
        const T s = std::sqrt(trace + T(1));
        const T f = T(0.5) / s;
        w = s / T(2);
        x = (R(2, 1) - R(1, 2)) * f;
        y = (R(0, 2) - R(2, 0)) * f;
        z = (R(1, 0) - R(0, 1)) * f;
        return;
    }
    // Otherwise the largest diagonal element i marks the largest of x, y, z, which keeps s away
    // from zero.
    std::size_t i = rotation[5] > rotation[0] ? 1 : 0;
    if (rotation[10] > R(i, i))
        i = 2;
    // j and k follow i cyclically: i = 2 gives j = 0 and k = 1.
    const std::size_t j = (i + 1) % 3;
    const std::size_t k = (j + 1) % 3;
    const T s = std::sqrt(R(i, i) - R(j, j) - R(k, k) + T(1));
    const T f = T(0.5) / s;
    (*this)[i + 1] = s / T(2);
    // The (*this)[n + 1] writes land on x, y or z, since index 0 is w.
    w = (R(k, j) - R(j, k)) * f;
    (*this)[j + 1] = (R(j, i) + R(i, j)) * f;
    (*this)[k + 1] = (R(k, i) + R(i, k)) * f;
}

template <typename T> T& QuatT<T>::operator[](std::size_t i)
{
    switch (i)
    {
    case 0: return w;
    case 1: return x;
    case 2: return y;
    case 3: return z;
    default:
        fmt::print("ERROR: {:s}:{:d} - Out of bounds quat access [0,3], cannot access {:d}\n",
                   std::source_location::current().file_name(), std::source_location::current().line(), i);
        std::fflush(stdout);
        std::abort();
    }
}

template <typename T> const T& QuatT<T>::operator[](std::size_t i) const
{
    return const_cast<QuatT&>(*this)[i];
}

template <typename T> Mat4T<T> QuatT<T>::toRotationMatrix() const
{
    return Mat4T<T>({w * w + x * x - y * y - z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, T(0),
                     2 * x * y - 2 * w * z, w * w - x * x + y * y - z * z, 2 * y * z + 2 * w * x, T(0),
                     2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, w * w - x * x - y * y + z * z, T(0),
                     T(0), T(0), T(0), T(1)});
}

template <typename T> QuatT<T> QuatT<T>::slerp(const QuatT& aIn, const QuatT& bIn, T t)
{
    // Both inputs are normalised first, so a non-unit input such as (2, 0, 0, 0) still yields a
    // unit result.
    const QuatT a = normalized(aIn);
    QuatT b = normalized(bIn);
    T d = dot4(a, b);
    // q and -q are the same rotation; flipping b when the dot product is negative makes the path
    // take the shorter arc.
    if (d < T(0))
    {
        b = scaled(b, T(-1));
        d = -d;
    }
    T weightA = T(1) - t;
    T weightB = t;
    // Above 0.9999 the angle is so small that dividing by sin θ loses precision, so the linear
    // weights 1 - t and t are kept and the final normalise restores unit length.
    if (d <= T(0.9999))
    {
        const T s = std::sqrt(T(1) - d * d);
        const T theta = std::atan2(s, d);
        weightA = std::sin((T(1) - t) * theta) / s;
        weightB = std::sin(t * theta) / s;
    }
    const QuatT a2 = scaled(a, weightA);
    const QuatT b2 = scaled(b, weightB);
    return normalized(QuatT(a2.w + b2.w, a2.x + b2.x, a2.y + b2.y, a2.z + b2.z));
}

template class QuatT<float>;

} // namespace Kelm
