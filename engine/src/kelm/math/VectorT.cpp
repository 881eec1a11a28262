/*
 * Implements VectorT for float and double: parsing three numbers from free text, compound
 * arithmetic through the binary operators, cross product, length, normalising with a 1e-5 cutoff,
 * rotation about an axis, transforming by the upper-left 3x3 of a Mat4, bounds-checked indexing
 * and fixed-decimal text. Parsing finds number-shaped spans by hand with numberEnd, converts each
 * with strtof or strtod, and stops after three. Characters that start no number are skipped one at
 * a time.
 */
#include "math/VectorT.h"

#include "math/Mat4T.h"

#include <fmt/core.h>

#include <cerrno>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace Kelm
{

namespace
{

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the first index at or after i that is not a digit, or text.size().
std::size_t digitsFrom(std::string_view text, std::size_t i)
{
    while (i < text.size() && isDigit(text[i]))
        ++i;
    return i;
}

// End of the number [-+]?[0-9]*\.?[0-9]+([eE][-+]?[0-9]+)? that starts at `start`, if one does.
// Scanned by hand: a regular-expression engine recurses per character and a long digit run in
// a file overflows the stack.
std::optional<std::size_t> numberEnd(std::string_view text, std::size_t start)
{
    std::size_t i = start;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    const std::size_t intEnd = digitsFrom(text, i);
    std::size_t end = intEnd;
    // A fraction needs a digit after the dot: ".5" is accepted with no integer digits, "5." ends
    // before the dot, and a lone sign or dot is no number.
    if (intEnd < text.size() && text[intEnd] == '.' && intEnd + 1 < text.size() && isDigit(text[intEnd + 1]))
        end = digitsFrom(text, intEnd + 1);
    else if (intEnd == i)
        return std::nullopt;
    // An exponent counts only with at least one digit, so in "2e" or "2e+" the number ends before
    // the e.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E'))
    {
        std::size_t e = end + 1;
        if (e < text.size() && (text[e] == '-' || text[e] == '+'))
            ++e;
        if (const std::size_t expEnd = digitsFrom(text, e); expEnd > e)
            end = expEnd;
    }
    return end;
}

// The standard conversion without its exception: a value out of the type's range is no value.
template <typename T> std::optional<T> convertNumber(const std::string& text)
{
    // errno is cleared first because the conversion sets ERANGE on a range error but never clears
    // it.
    errno = 0;
    char* end = nullptr;
    T value{};
    if constexpr (std::is_same_v<T, float>)
        value = std::strtof(text.c_str(), &end);
    else
        value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || errno == ERANGE)
        return std::nullopt;
    return value;
}

[[noreturn]] void abortOnComponentIndex()
{
    fmt::print(" User attempted to access a component outside the interval [0,2].  Exiting. \n");
    std::fflush(stdout);
    std::abort();
}

} // namespace

template <typename T> VectorT<T>::VectorT(const std::string& str)
{
    if (const auto parsed = fromString(str))
    {
        *this = *parsed;
        return;
    }
    fmt::print("WARNING!!! VectorT<T>::VectorT<T>( const std::string& str ), could not match 3 Ting point values, "
               "setting VectorT<T> to zero...\n");
}

template <typename T> std::optional<VectorT<T>> VectorT<T>::fromString(std::string_view str)
{
    VectorT result;
    std::size_t found = 0;
    // Example: "p(1, -2.5e1 x .5)" yields 1, -25 and 0.5; "p", "(", ",", spaces and "x" each
    // advance i by one.
    for (std::size_t i = 0; i < str.size() && found < 3;)
    {
        const auto end = numberEnd(str, i);
        if (!end)
        {
            ++i;
            continue;
        }
        const auto value = convertNumber<T>(std::string(str.substr(i, *end - i)));
        // One number out of range for T fails the whole parse rather than being skipped.
        if (!value)
            return std::nullopt;
        result[found++] = *value;
        i = *end;
    }
    // Fewer than three numbers, including empty input, gives no value.
    if (found < 3)
        return std::nullopt;
    return result;
}

template <typename T> VectorT<T>& VectorT<T>::operator+=(const VectorT& o)
{
    return *this = *this + o;
}

template <typename T> VectorT<T>& VectorT<T>::operator-=(const VectorT& o)
{
    return *this = *this - o;
}

template <typename T> VectorT<T>& VectorT<T>::operator*=(T s)
{
    return *this = *this * s;
}

template <typename T> VectorT<T>& VectorT<T>::operator/=(T s)
{
    return *this = *this / s;
}

template <typename T> VectorT<T> VectorT<T>::crossProduct(const VectorT& o) const
{
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
}

template <typename T> T VectorT<T>::magnitude() const
{
    return std::sqrt(x * x + y * y + z * z);
}

template <typename T> VectorT<T> VectorT<T>::getNormalized() const
{
    const T mag = magnitude();
    // A vector shorter than 1e-5 gives the zero vector instead of dividing by a tiny length.
    if (mag < T(1e-5))
        return {};
    return {x / mag, y / mag, z / mag};
}

// Returns the length before normalising; below 1e-5 the components are left unchanged.
template <typename T> T VectorT<T>::normalize()
{
    const T mag = magnitude();
    if (mag >= T(1e-5))
    {
        x /= mag;
        y /= mag;
        z /= mag;
    }
    return mag;
}

template <typename T> VectorT<T> VectorT<T>::rotate(const VectorT& axis, T angle) const
{
    VectorT u = axis;
    // The axis is normalised on a copy, so any axis longer than 1e-5 works; a shorter one is used
    // as given.
    u.normalize();
    const T s = std::sin(angle);
    const T c = std::cos(angle);
    // d is the part of v along u, which the turn keeps; c scales the perpendicular part and s adds
    // u × v.
    const T d = u.dotProduct(*this);
    const VectorT cross = u.crossProduct(*this);
    const VectorT& v = *this;
    // Rodrigues' formula, the perpendicular part written out per component.
    return {((u.y * u.y + u.z * u.z) * v.x - (v.y * u.y + v.z * u.z) * u.x) * c + u.x * d + cross.x * s,
            ((u.x * u.x + u.z * u.z) * v.y - (v.x * u.x + v.z * u.z) * u.y) * c + u.y * d + cross.y * s,
            ((u.x * u.x + u.y * u.y) * v.z - (v.x * u.x + v.y * u.y) * u.z) * c + u.z * d + cross.z * s};
}

template <typename T> VectorT<T> VectorT<T>::transformByDCM(const Mat4T<float>& m) const
{
    // Only the upper-left 3x3 is used, so translation is ignored; result row r takes column-major
    // elements r, r + 4 and r + 8.
    return {T(m[0] * x + m[4] * y + m[8] * z), T(m[1] * x + m[5] * y + m[9] * z),
            T(m[2] * x + m[6] * y + m[10] * z)};
}

template <typename T> T& VectorT<T>::operator[](std::size_t i)
{
    switch (i)
    {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    // Any index above 2 prints a message and aborts; the const overload forwards here.
    default: abortOnComponentIndex();
    }
}

template <typename T> const T& VectorT<T>::operator[](std::size_t i) const
{
    return const_cast<VectorT&>(*this)[i];
}

template <typename T> std::string VectorT<T>::toString() const
{
    return toStringWithPrecision(3);
}

template <typename T> std::string VectorT<T>::toStringWithPrecision(std::uint64_t decimals) const
{
    // Example: (1, 2.5, -3) with 2 decimals gives "(1.00, 2.50, -3.00)"; toString asks for 3.
    return fmt::format("({:.{}f}, {:.{}f}, {:.{}f})", x, decimals, y, decimals, z, decimals);
}

template class VectorT<float>;
template class VectorT<double>;

} // namespace Kelm
