#pragma once

#include "math/KelmGeometryOBB.h"
#include "math/VectorT.h"

#include <array>
#include <string>

namespace Kelm
{

// The six planes of a perspective view volume, normals pointing out: a point p is on the inner side
// of plane i when normal . p <= coefficient.
class KelmGeometryFrustum
{
public:
    enum Plane : unsigned
    {
        Top = 0,
        Bottom = 1,
        Left = 2,
        Right = 3,
        Near = 4,
        Far = 5
    };

    // The window's aspect, the GL state's default field of view, near and far distances, an eye at the
    // origin looking along +x with +z up. Defined beside the state it reads (gl/ManagerOpenGLState.cpp).
    KelmGeometryFrustum();
    // Aspect is width / height, the field of view vertical and in degrees. Look and normal are used
    // as given; a zero or parallel pair gives a degenerate frustum without complaint.
    KelmGeometryFrustum(float aspect, float verticalFOVDeg, float nearDistance, float farDistance,
                        const Vector& look, const Vector& normal, const Vector& eye);

    // An index above 5 ends the program after a key press.
    float getPlaneCoef(unsigned i) const;
    Vector getPlaneNormal(unsigned i) const;

    float getNearPlaneWidth() const { return nearPlaneWidth; }
    float getNearPlaneHeight() const { return nearPlaneHeight; }
    float getNearPlaneDistance() const { return nearPlaneDistance; }
    float getFarPlaneDistance() const { return farPlaneDistance; }

    // Conservative: tests the box's axis-aligned bounds, so a box near an edge may pass though outside.
    bool isOBBInside(const KelmGeometryOBB& box) const;

    std::string toString() const;

private:
    std::array<float, 6> planeCoefficients{};
    std::array<Vector, 6> planeNormals{};
    float nearPlaneWidth = 0;
    float nearPlaneHeight = 0;
    float farPlaneWidth = 0;
    float farPlaneHeight = 0;
    float nearPlaneDistance = 0;
    float farPlaneDistance = 0;
};

} // namespace Kelm
