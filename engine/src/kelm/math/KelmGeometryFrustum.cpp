/*
 * Builds a view frustum from a perspective camera's aspect, vertical angle, near and far
 * distances, and its look, up and eye vectors. For each of six planes it stores a normal and a
 * coefficient d, which is the normal's dot product with a point on that plane. The normals face
 * outward, so a point x lies outside a plane when n·x > d. isOBBInside culls with this rule, and
 * the getters read planes by index 0 to 5.
 */
#include "math/KelmGeometryFrustum.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>

namespace Kelm
{

namespace
{

[[noreturn]] void exitOnPlaneIndex(const char* operation, unsigned i)
{
    std::cout << "ERROR: KelmGeometryFrustum::" << operation << "( unsigned int i )\n"
              << "User must pass value such that i is [0,5]. Invalid value was\n"
              << "passed in of " << i << "...\n"
              << "Press ENTER to exit...\n"
              << std::flush;
    // The call blocks until input arrives, then exits with -1.
    std::cin.get();
    std::exit(-1);
}

} // namespace

KelmGeometryFrustum::KelmGeometryFrustum(float aspect, float verticalFOVDeg, float nearDistance, float farDistance,
                                         const Vector& look, const Vector& normal, const Vector& eye)
    : nearPlaneDistance(nearDistance), farPlaneDistance(farDistance)
{
    // 0.017453292 converts degrees to radians, and t is the tangent of half the vertical angle.
    // For 90 degrees, near 1, far 100 and aspect 1.5, t is 1, so the near plane is 2 by 3 and the
    // far plane is 200 by 300.
    const float t = std::tan(verticalFOVDeg * 0.017453292f * 0.5f);
    nearPlaneHeight = 2 * t * nearDistance;
    farPlaneHeight = 2 * t * farDistance;
    nearPlaneWidth = nearPlaneHeight * aspect;
    farPlaneWidth = farPlaneHeight * aspect;

    // Only right is normalised, and normal and look are used as given, so the corners are to scale
    // only when those are unit vectors.
    Vector right = look.crossProduct(normal);
    right.normalize();

    const auto corner = [&](const Vector& centre, float width, float height, float up, float side) {
        return centre + normal * (up * height / 2) + right * (side * width / 2);
    };
    const Vector nearCentre = eye + look * nearDistance;
    const Vector farCentre = eye + look * farDistance;
    const Vector ntl = corner(nearCentre, nearPlaneWidth, nearPlaneHeight, 1, -1);
    const Vector ntr = corner(nearCentre, nearPlaneWidth, nearPlaneHeight, 1, 1);
    const Vector nbl = corner(nearCentre, nearPlaneWidth, nearPlaneHeight, -1, -1);
    const Vector nbr = corner(nearCentre, nearPlaneWidth, nearPlaneHeight, -1, 1);
    const Vector ftl = corner(farCentre, farPlaneWidth, farPlaneHeight, 1, -1);
    const Vector ftr = corner(farCentre, farPlaneWidth, farPlaneHeight, 1, 1);
    const Vector fbl = corner(farCentre, farPlaneWidth, farPlaneHeight, -1, -1);
    const Vector fbr = corner(farCentre, farPlaneWidth, farPlaneHeight, -1, 1);

    // Each side normal is the cross product of two edges of that side, ordered to point away from
    // the inside. With look along -z and up along +y, the Top normal has a positive y.
    planeNormals[Top] = (ntl - ftl).crossProduct(ftr - ftl);
    planeNormals[Bottom] = (fbr - fbl).crossProduct(nbl - fbl);
    planeNormals[Left] = (fbl - ftl).crossProduct(ntl - ftl);
    planeNormals[Right] = (ntr - ftr).crossProduct(fbr - ftr);
    for (unsigned i = Top; i <= Right; ++i)
        planeNormals[i].normalize();
    // Near and Far need no cross product, since they face against and along the look direction.
    planeNormals[Near] = -look;
    planeNormals[Far] = look;

    // The points follow the plane order, and each is a corner lying on its own plane.
    const std::array<Vector, 6> pointOnPlane = {ntr, nbl, ntl, nbr, nbl, fbl};
    for (unsigned i = 0; i < 6; ++i)
        planeCoefficients[i] = planeNormals[i].dotProduct(pointOnPlane[i]);
}

float KelmGeometryFrustum::getPlaneCoef(unsigned i) const
{
    // The index is unsigned, so a negative index arrives as a large value and is caught here too.
    if (i > 5)
        exitOnPlaneIndex("getPlaneCoef", i);
    return planeCoefficients[i];
}

Vector KelmGeometryFrustum::getPlaneNormal(unsigned i) const
{
    if (i > 5)
        exitOnPlaneIndex("getPlaneNormal", i);
    return planeNormals[i];
}

bool KelmGeometryFrustum::isOBBInside(const KelmGeometryOBB& box) const
{
    constexpr float largest = std::numeric_limits<float>::max();
    Vector low(largest, largest, largest);
    Vector high(-largest, -largest, -largest);
    // The box is reduced to the axis-aligned bounds of its corners, which can only make it larger.
    for (const Vector& c : box.getCorners())
        for (std::size_t k = 0; k < 3; ++k)
        {
            low[k] = std::min(low[k], c[k]);
            high[k] = std::max(high[k], c[k]);
        }

    for (unsigned i = 0; i < 6; ++i)
    {
        const Vector& n = planeNormals[i];
        // The corner of the bounds that reaches furthest against the normal.
        const Vector nearest(n.x >= 0 ? low.x : high.x, n.y >= 0 ? low.y : high.y, n.z >= 0 ? low.z : high.z);
        // If even this corner lies outside the plane, so do the whole bounds. A box crossing a
        // plane, or lying just outside a frustum edge, still counts as inside.
        if (n.dotProduct(nearest) > planeCoefficients[i])
            return false;
    }
    return true;
}

std::string KelmGeometryFrustum::toString() const
{
    static constexpr std::array<const char*, 6> labels = {"Top   : ", "Bottom: ", "Left  : ",
                                                           "Right : ", "Near  : ", "Far   : "};
    std::ostringstream text;
    for (unsigned i = 0; i < 6; ++i)
        text << labels[i] << planeNormals[i].toStringWithPrecision(3) << ", dist: " << planeCoefficients[i] << "\n";
    text << "Near Plane Width: " << nearPlaneWidth << ", Near Plane Height: " << nearPlaneHeight
         << ", Near Plane Distance: " << nearPlaneDistance << "\n";
    text << " Far Plane Width: " << farPlaneWidth << ",  Far Plane Height: " << farPlaneHeight
         << ",  Far Plane Distance: " << farPlaneDistance << "\n";
    return text.str();
}

} // namespace Kelm
