#pragma once

#include "math/Mat4T.h"

#include <cstddef>

namespace Kelm
{

// A quaternion stored w, x, y, z.
template <typename T> class QuatT
{
public:
    T w{1};
    T x{0};
    T y{0};
    T z{0};

    constexpr QuatT() = default;
    constexpr QuatT(T wIn, T xIn, T yIn, T zIn) : w(wIn), x(xIn), y(yIn), z(zIn) {}
    // The quaternion of a rotation matrix.
    explicit QuatT(const Mat4T<T>& rotation);

    bool operator==(const QuatT& o) const = default;

    // Index 0 to 3 gives w, x, y, z; any other index aborts.
    T& operator[](std::size_t i);
    const T& operator[](std::size_t i) const;

    // The rotation matrix, without normalising first.
    Mat4T<T> toRotationMatrix() const;

    // Interpolated unit quaternion between a (t = 0) and b (t = 1) along the shorter arc.
    static QuatT slerp(const QuatT& a, const QuatT& b, T t);
};

using Quat = QuatT<float>;

extern template class QuatT<float>;

} // namespace Kelm
