#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Kelm
{

template <typename T> class Mat4T;

// A three-component vector; a plain value type.
template <typename T> class VectorT
{
public:
    T x{0};
    T y{0};
    T z{0};

    constexpr VectorT() = default;
    constexpr VectorT(T xIn, T yIn, T zIn) : x(xIn), y(yIn), z(zIn) {}

    // The first three numbers of the text; fewer (or one out of range) warns and gives (0, 0, 0).
    explicit VectorT(const std::string& str);

    // The first three numbers of the text; empty when there are fewer or one is out of range.
    static std::optional<VectorT> fromString(std::string_view str);

    VectorT operator+(const VectorT& o) const { return {x + o.x, y + o.y, z + o.z}; }
    VectorT operator-(const VectorT& o) const { return {x - o.x, y - o.y, z - o.z}; }
    VectorT operator-() const { return {-x, -y, -z}; }
    VectorT operator*(T s) const { return {x * s, y * s, z * s}; }
    VectorT operator/(T s) const { return {x / s, y / s, z / s}; }
    VectorT& operator+=(const VectorT& o);
    VectorT& operator-=(const VectorT& o);
    VectorT& operator*=(T s);
    VectorT& operator/=(T s);
    bool operator==(const VectorT& o) const = default;

    T dotProduct(const VectorT& o) const { return x * o.x + y * o.y + z * o.z; }
    VectorT crossProduct(const VectorT& o) const;
    T magnitude() const;

    // Unit-length copy; the zero vector when the magnitude is below 1e-5.
    VectorT getNormalized() const;
    // In place; a vector shorter than 1e-5 is left as it is. Returns the magnitude.
    T normalize();
    // A copy normalised in the same way: too short to tell a direction, it is returned as it is.
    VectorT getUnitOrUnchanged() const
    {
        VectorT copy = *this;
        copy.normalize();
        return copy;
    }

    // This vector rotated about the axis by the angle in radians (right-hand rule).
    VectorT rotate(const VectorT& axis, T angle) const;
    // The upper-left 3x3 part of the matrix times this vector.
    VectorT transformByDCM(const Mat4T<float>& m) const;

    // Index 0, 1, 2 gives x, y, z; any other index aborts.
    T& operator[](std::size_t i);
    const T& operator[](std::size_t i) const;

    std::string toString() const;
    std::string toStringWithPrecision(std::uint64_t decimals) const;
};

template <typename T> VectorT<T> operator*(T s, const VectorT<T>& v) { return v * s; }

using Vector = VectorT<float>;

extern template class VectorT<float>;
extern template class VectorT<double>;

} // namespace Kelm
