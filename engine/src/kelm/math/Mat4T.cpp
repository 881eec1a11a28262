/*
 * 4 by 4 matrices kept as 16 values in column-major order, with element (column, row) at m[4 *
 * column + row]. The class offers a product, Gauss-Jordan inversion, axis-angle rotation, text
 * output and Euler angles, and is instantiated here for float. The free functions build view,
 * projection and orientation matrices in the same layout, and unProject maps window points back
 * through an inverted product. Out-of-range element access prints the caller's file and line and
 * aborts.
 */
#include "math/Mat4T.h"

#include <GL/glew.h>
#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <source_location>
#include <sstream>

namespace Kelm
{

namespace
{

std::string fileAndLine(const std::source_location& loc)
{
    return fmt::format("{:s}:{:d}", loc.file_name(), loc.line());
}

// The default argument is evaluated at each call site, so the location printed is the caller's.
[[noreturn]] void abortOnElementIndex(std::size_t column, std::size_t row,
                                      const std::source_location& loc = std::source_location::current())
{
    fmt::print("ERROR: {:s} User attempted to access a component ({:d},{:d}). This is outside Mat4x4.  Exiting. \n",
               fileAndLine(loc), column, row);
    std::fflush(stdout);
    std::abort();
}

template <typename T> T length3(T a, T b, T c)
{
    return std::sqrt(a * a + b * b + c * c);
}

// Rotation about (x, y, z) as the axis stands; the caller decides whether it must be unit length.
template <typename T> Mat4T<T> rotationMatrix(const VectorT<T>& axis, T angle)
{
    const T x = axis.x;
    const T y = axis.y;
    const T z = axis.z;
    const T c = std::cos(angle);
    const T s = std::sin(angle);
    const T t = T(1) - c;
    // The layout is column-major: the first four values are the image of the x axis. The angle is
    // in radians. For example, axis (0, 0, 1) gives the first column (cos, sin, 0), turning x
    // toward y.
    return Mat4T<T>({x * x + (T(1) - x * x) * c, x * y * t + z * s, x * z * t - y * s, T(0),
                     x * y * t - z * s, y * y + (T(1) - y * y) * c, y * z * t + x * s, T(0),
                     x * z * t + y * s, y * z * t - x * s, z * z + (T(1) - z * z) * c, T(0),
                     T(0), T(0), T(0), T(1)});
}

} // namespace

template <typename T> Mat4T<T>::Mat4T() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
{
}

template <typename T> Mat4T<T> Mat4T<T>::operator*(const Mat4T& o) const
{
    Mat4T result;
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
        {
            T sum = 0;
            for (std::size_t k = 0; k < 4; ++k)
                sum += m[4 * k + r] * o.m[4 * c + k];
            result.m[4 * c + r] = sum;
        }
    return result;
}

template <typename T> Mat4T<T> Mat4T<T>::transpose() const
{
    Mat4T result;
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            result.m[4 * c + r] = m[4 * r + c];
    return result;
}

template <typename T> bool Mat4T<T>::inverse(Mat4T& out) const
{
    // These are column operations: each group of four is a column. Every swap, scaling and
    // subtraction done on work is also done on the identity in out, which becomes the inverse as
    // work becomes the identity. An exact zero pivot returns false and leaves out half done.
    std::array<T, 16> work = m;
    out = Mat4T();
    auto swapGroups = [](std::array<T, 16>& a, std::size_t g1, std::size_t g2) {
        std::swap_ranges(a.begin() + 4 * g1, a.begin() + 4 * g1 + 4, a.begin() + 4 * g2);
    };
    for (std::size_t i = 0; i < 4; ++i)
    {
        // The last lower group that beats the diagonal wins, not the largest one.
        std::size_t pivot = i;
        for (std::size_t j = i + 1; j < 4; ++j)
            if (std::abs(work[4 * j + i]) > std::abs(work[4 * i + i]))
                pivot = j;
        if (pivot != i)
        {
            swapGroups(work, i, pivot);
            swapGroups(out.m, i, pivot);
        }
        const T diagonal = work[4 * i + i];
        if (diagonal == T(0))
            return false;
        for (std::size_t k = 0; k < 4; ++k)
        {
            work[4 * i + k] /= diagonal;
            out.m[4 * i + k] /= diagonal;
        }
        for (std::size_t j = 0; j < 4; ++j)
        {
            if (j == i)
                continue;
            const T factor = work[4 * j + i];
            for (std::size_t k = 0; k < 4; ++k)
            {
                work[4 * j + k] -= work[4 * i + k] * factor;
                out.m[4 * j + k] -= out.m[4 * i + k] * factor;
            }
        }
    }
    return true;
}

template <typename T> T& Mat4T<T>::at(std::size_t column, std::size_t row)
{
    if (column > 3 || row > 3)
        abortOnElementIndex(column, row);
    return m[4 * column + row];
}

template <typename T> const T& Mat4T<T>::at(std::size_t column, std::size_t row) const
{
    // The const overloads reuse the bounds check by casting constness away and write nothing.
    return const_cast<Mat4T&>(*this).at(column, row);
}

template <typename T> T& Mat4T<T>::operator[](std::size_t i)
{
    if (i > 15)
        abortOnElementIndex(i / 4, i % 4);
    return m[i];
}

template <typename T> const T& Mat4T<T>::operator[](std::size_t i) const
{
    return const_cast<Mat4T&>(*this)[i];
}

template <typename T>
Mat4T<T> Mat4T<T>::fromAxisAngle(const VectorT<T>& axis, T angle)
{
    const T squaredLength = axis.dotProduct(axis);
    // The test uses the squared length. For example, axis (0, 0, 1.0001) gives about 1.0002, which
    // is outside the 1e-4 band and aborts.
    if (std::abs(squaredLength - T(1)) > T(1e-4))
    {
        fmt::print("ERROR:{:s}: Expected rotation axis must be unit length, but was passed {:s} (magnitude {})...\n"
                   "Ensure rotation axis is unit length.",
                   fileAndLine(std::source_location::current()), axis.toStringWithPrecision(5), axis.magnitude());
        std::fflush(stdout);
        std::abort();
    }
    return rotationMatrix(axis, angle);
}

template <typename T> void Mat4T<T>::rotate(const VectorT<T>& axis, T angle, Mat4T& mat)
{
    // Premultiplies, so the rotation acts after mat's existing transform on column vectors. Unlike
    // fromAxisAngle, this does not check the axis length.
    mat = rotationMatrix(axis, angle) * mat;
}

template <typename T> std::string Mat4T<T>::toString(std::size_t decimals) const
{
    std::array<std::size_t, 4> widths{};
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t r = 0; r < 4; ++r)
            widths[c] = std::max(widths[c], fmt::format("{:.{}f}", m[4 * c + r], decimals).size());
    std::string text;
    // Values are stored by columns but printed row by row. Each column is right-aligned to its
    // widest entry across the four rows, with one space between columns.
    for (std::size_t r = 0; r < 4; ++r)
    {
        for (std::size_t c = 0; c < 4; ++c)
        {
            if (c > 0)
                text += ' ';
            text += fmt::format("{:>{}.{}f}", m[4 * c + r], widths[c], decimals);
        }
        text += '\n';
    }
    return text;
}

template <typename T> std::string Mat4T<T>::toStringWithAxesMagnitudes(std::size_t decimals) const
{
    std::ostringstream text;
    text << toString(decimals);
    text << "xDir Mag " << length3(m[0], m[1], m[2]) << "\n";
    text << "yDir Mag " << length3(m[4], m[5], m[6]) << "\n";
    text << "zDir Mag " << length3(m[8], m[9], m[10]) << "\n";
    return text.str();
}

template <typename T> std::string Mat4T<T>::toStringAsCpp(std::size_t decimals) const
{
    std::string table = toString(decimals);
    // The last newline is dropped first so no empty literal opens at the end. Each remaining break
    // closes one string literal and opens the next, giving one literal per row, and the final
    // escaped newline is appended on the return line.
    table.pop_back();
    std::string quoted;
    for (const char ch : table)
        quoted += ch == '\n' ? std::string("\\n\"\n\"") : std::string(1, ch);
    return "auto m = Mat4T< float >::fromString( \n\"" + quoted + "\\n\");";
}

template <typename T> VectorT<double> Mat4T<T>::toRollPitchYawDeg() const
{
    constexpr double toDeg = 57.29577951308232;
    const auto e = [this](std::size_t i) { return static_cast<double>(m[i]); };
    // Float rounding can put a legal rotation's element just past 1, where asin has no value.
    const double p = -std::asin(std::clamp(e(2), -1.0, 1.0));
    // asin gives values in [-pi/2, pi/2], so c is never negative, and dividing both atan2
    // arguments by it keeps their angle.
    const double c = std::cos(p);
    double roll = 0;
    double yaw = 0;
    // At 0.005 or less, pitch is within about 0.3 degrees of +-90, where roll and yaw merge. Roll
    // then stays 0 and yaw takes the whole turn from elements 4 and 5.
    if (std::abs(c) > 0.005)
    {
        roll = -std::atan2(-e(6) / c, e(10) / c);
        yaw = std::atan2(-e(1) / c, e(0) / c);
    }
    else
    {
        yaw = std::atan2(e(4), e(5));
    }
    return {roll * toDeg, -p * toDeg, yaw * toDeg};
}

// The members defined above exist only for Mat4T<float>, through this instantiation.
template class Mat4T<float>;

Mat4 lookAtMatrix(const Vector& eye, const Vector& center, const Vector& up)
{
    Vector f = center - eye;
    f.normalize();
    // Up need not be perpendicular to the view; s and u2 rebuild a right-angled basis from it.
    const Vector u = up.getNormalized();
    Vector s = f.crossProduct(u);
    s.normalize();
    Vector u2 = s.crossProduct(f);
    u2.normalize();
    // The rows are s, u2 and -f, with translations -s . eye, -u2 . eye and f . eye, so the eye
    // maps to the origin looking down -z.
    return Mat4({s.x, u2.x, -f.x, 0, s.y, u2.y, -f.y, 0, s.z, u2.z, -f.z, 0, -s.dotProduct(eye),
                 -u2.dotProduct(eye), f.dotProduct(eye), 1});
}

Mat4 translationMatrix(const Vector& d) { return Mat4({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, d.x, d.y, d.z, 1}); }

Mat4 orthographicMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    // Maps left..right onto -1..1. For example, left 0 and right 4 give scale 0.5 and offset -1,
    // so x = 4 lands at 1.
    return Mat4({2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0, 0, 0, -2 / (farPlane - nearPlane), 0,
                 -(right + left) / (right - left), -(top + bottom) / (top - bottom),
                 -(farPlane + nearPlane) / (farPlane - nearPlane), 1});
}

Mat4 frustumMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    const float width = right - left;
    const float height = top - bottom;
    const float depth = farPlane - nearPlane;
    return Mat4({2 * nearPlane / width, 0, 0, 0, 0, 2 * nearPlane / height, 0, 0, (right + left) / width,
                 (top + bottom) / height, -(farPlane + nearPlane) / depth, -1, 0, 0, -2 * farPlane * nearPlane / depth,
                 0});
}

Mat4 perspectiveMatrix(float fovyDeg, float aspect, float nearPlane, float farPlane)
{
    // Cotangent of half the vertical field of view, worked in double; the constant is pi / 180.
    // For example, 90 degrees gives f = 1, and aspect 2 then scales x by 0.5.
    const double f = 1.0 / std::tan(static_cast<double>(fovyDeg) * 0.017453292519943295 * 0.5);
    return Mat4({static_cast<float>(f / aspect), 0, 0, 0, 0, static_cast<float>(f), 0, 0, 0, 0, (nearPlane + farPlane) / (nearPlane - farPlane), -1, 0, 0,
                 2 * farPlane * nearPlane / (nearPlane - farPlane), 0});
}

void ortho2D(float left, float right, float bottom, float top)
{
    // Multiplies the current GL matrix instead of returning one, so a current GL context is
    // needed.
    glOrtho(left, right, bottom, top, -1, 1);
}

Mat4 makeDCMFromLookAndNormal(Vector look, Vector normal)
{
    look.normalize();
    normal.normalize();
    Vector left = normal.crossProduct(look);
    left.normalize();
    // normal is rebuilt from look and left so it ends perpendicular to look. For example, look (1,
    // 0, 0) and normal (0, 0, 1) give left (0, 1, 0).
    normal = look.crossProduct(left);
    normal.normalize();
    return Mat4({look.x, look.y, look.z, 0, left.x, left.y, left.z, 0, normal.x, normal.y, normal.z, 0, 0, 0, 0, 1});
}

bool unProject(float winX, float winY, float winZ, const Mat4& model, const Mat4& projection,
               std::span<const std::int32_t, 4> viewport, float& objX, float& objY, float& objZ)
{
    Mat4 inverse;
    if (!(projection * model).inverse(inverse))
        return false;
    // Converts window coordinates to normalised device coordinates in -1..1. For example, viewport
    // (0, 0, 800, 600) puts winX 400 at 0.
    const std::array<float, 4> ndc{(winX - static_cast<float>(viewport[0])) / static_cast<float>(viewport[2]) * 2 - 1,
                                   (winY - static_cast<float>(viewport[1])) / static_cast<float>(viewport[3]) * 2 - 1,
                                   winZ * 2 - 1, 1};
    std::array<float, 4> out{};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t k = 0; k < 4; ++k)
            out[r] += inverse.at(k, r) * ndc[k];
    // A w of zero returns false before the divide. On either false return, the three outputs are
    // left untouched.
    if (out[3] == 0.0f)
        return false;
    objX = out[0] / out[3];
    objY = out[1] / out[3];
    objZ = out[2] / out[3];
    return true;
}

} // namespace Kelm
