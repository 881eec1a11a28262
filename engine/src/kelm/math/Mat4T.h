#pragma once

#include "math/VectorT.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace Kelm
{

// A 4x4 matrix of 16 elements in column-major order (column c, row r at index 4c + r).
// A pose keeps its look, left and normal axes in columns 0 to 2 and its position in column 3.
template <typename T> class Mat4T
{
public:
    // The identity.
    Mat4T();
    explicit Mat4T(const std::array<T, 16>& elements) : m(elements) {}

    Mat4T operator*(const Mat4T& o) const;
    bool operator==(const Mat4T& o) const = default;

    Mat4T transpose() const;
    // Gauss-Jordan elimination; false when a pivot is exactly zero (out is then unspecified).
    bool inverse(Mat4T& out) const;

    // Column and row 0 to 3; any other index aborts.
    T& at(std::size_t column, std::size_t row);
    const T& at(std::size_t column, std::size_t row) const;
    // Flat index 0 to 15; any other index aborts.
    T& operator[](std::size_t i);
    const T& operator[](std::size_t i) const;
    T* data() { return m.data(); }
    const T* data() const { return m.data(); }

    // Rotation about a unit axis; an axis whose squared length is off 1 by more than 1e-4 aborts.
    static Mat4T fromAxisAngle(const VectorT<T>& axis, T angle);
    // m becomes R(axis, angle) x m; the axis is used as given.
    static void rotate(const VectorT<T>& axis, T angle, Mat4T& m);

    std::string toString(std::size_t decimals) const;
    std::string toStringWithAxesMagnitudes(std::size_t decimals) const;
    std::string toStringAsCpp(std::size_t decimals = 6) const;

    // Roll, pitch and yaw in degrees.
    VectorT<double> toRollPitchYawDeg() const;

private:
    std::array<T, 16> m;
};

using Mat4 = Mat4T<float>;

extern template class Mat4T<float>;

// The OpenGL utility view matrix.
Mat4 lookAtMatrix(const Vector& eye, const Vector& center, const Vector& up);
// A translation by d.
Mat4 translationMatrix(const Vector& d);
Mat4 orthographicMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane);
// The glFrustum matrix: an off-axis perspective through the near-plane rectangle.
Mat4 frustumMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane);
// Vertical field of view in degrees.
Mat4 perspectiveMatrix(float fovyDeg, float aspect, float nearPlane, float farPlane);
// Below OpenGL 3.2 only: multiplies perspectiveMatrix onto the current fixed-function matrix. Defined
// beside the GL state it asks (gl/ManagerOpenGLState.cpp).
void applyPerspectiveGL(float fovyDeg, float aspect, float nearPlane, float farPlane);
// glOrtho with near -1 and far 1 on the current fixed-function matrix.
void ortho2D(float left, float right, float bottom, float top);
// Rotation whose columns are look, left and normal (the normal made perpendicular to look).
Mat4 makeDCMFromLookAndNormal(Vector look, Vector normal);
// Window point to object space, as the OpenGL utility library; false on a singular matrix or w = 0.
bool unProject(float winX, float winY, float winZ, const Mat4& model, const Mat4& projection,
               std::span<const std::int32_t, 4> viewport, float& objX, float& objY, float& objZ);

} // namespace Kelm
