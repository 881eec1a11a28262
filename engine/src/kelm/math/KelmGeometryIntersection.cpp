/*
 * Segment tests against a plane, an origin-centred box and a triangle. The plane test solves the
 * plane equation along the segment. The box test classifies both ends against six outward face
 * planes, runs the plane test on each face, keeps the crossings that stay within that face, and
 * orders them into an entry and an exit.
 */
#include "math/KelmGeometryIntersection.h"

#include "math/KelmGeometryPlane.h"

#include <array>
#include <cmath>

namespace Kelm
{

namespace
{

// One absolute bound serves both the numerator and the denominator, and it is not scaled by the
// normal's length or the segment's length.
constexpr float parallelTolerance = 1e-5f;

struct BoxFace
{
    KelmGeometryPlane plane;
    // The two axes along which a crossing must stay within the face.
    std::size_t axisA;
    std::size_t axisB;
};

std::array<BoxFace, 6> facesOfBox(const Vector& h)
{
    // The normals point outward and the half length is the coefficient, so the second face reads
    // -y <= h.y, that is y >= -h.y. Each face also lists the two axes that bound it.
    return {{{KelmGeometryPlane(1, 0, 0, h.x), 1, 2},
             {KelmGeometryPlane(0, -1, 0, h.y), 0, 2},
             {KelmGeometryPlane(-1, 0, 0, h.x), 1, 2},
             {KelmGeometryPlane(0, 1, 0, h.y), 0, 2},
             {KelmGeometryPlane(0, 0, -1, h.z), 0, 1},
             {KelmGeometryPlane(0, 0, 1, h.z), 0, 1}}};
}

bool isInsideBox(const std::array<BoxFace, 6>& faces, const Vector& p)
{
    for (const BoxFace& face : faces)
        if (face.plane.getNormal().dotProduct(p) > face.plane.getCoefficient())
            return false;
    return true;
}

bool isWithinFace(const Vector& p, const Vector& h, const BoxFace& face)
{
    return std::abs(p[face.axisA]) <= h[face.axisA] && std::abs(p[face.axisB]) <= h[face.axisB];
}

bool onSameSideOfEdge(const Vector& p, const Vector& q, const Vector& u, const Vector& v)
{
    const Vector edge = u - v;
    // A zero or positive dot of the two edge cross products puts p on the same side of line uv as
    // q, or on the line itself.
    return (u - q).crossProduct(edge).dotProduct((u - p).crossProduct(edge)) >= 0;
}

} // namespace

KelmIntersectionResult intersectLineSegmentWithPlane(const Vector& p0, const Vector& p1, const KelmGeometryPlane& plane,
                                                     Vector& point, bool segmentOnly, float* t)
{
    const Vector& m = plane.getNormal();
    const Vector direction = p1 - p0;
    // This comes from m . (p0 + t direction) = d. For example, the plane z = 0 with p0 (0, 0, -1)
    // and p1 (0, 0, 1) gives t = 1 / 2.
    const float numerator = plane.getCoefficient() - m.dotProduct(p0);
    const float denominator = m.dotProduct(direction);
    const bool nearlyParallel = std::abs(denominator) <= parallelTolerance;
    if (nearlyParallel && std::abs(numerator) <= parallelTolerance)
        return irCOPLANAR;
    if (nearlyParallel)
        return irPARALLEL;
    const float along = numerator / denominator;
    if (segmentOnly && (along < 0 || along > 1))
        return irNONE;
    point = p0 + direction * along;
    if (t != nullptr)
        *t = along;
    return irHIT;
}

KelmIntersectionResult intersectLineAABB(const Vector& p0, const Vector& p1, const Vector& lengths, Vector& entry,
                                         Vector& exit, bool& entered, bool& exited)
{
    const Vector h = lengths / 2.0f;
    const auto faces = facesOfBox(h);
    const bool firstInside = isInsideBox(faces, p0);
    const bool secondInside = isInsideBox(faces, p1);
    if (firstInside && secondInside)
    {
        entered = false;
        exited = false;
        entry = p0;
        exit = p1;
        return irCONTAINED;
    }

    std::array<Vector, 2> crossings;
    std::size_t count = 0;
    for (const BoxFace& face : faces)
    {
        Vector p;
        if (intersectLineSegmentWithPlane(p0, p1, face.plane, p, true) == irHIT && isWithinFace(p, h, face))
            crossings[count++] = p;
        // Only the first two crossings in face order are kept.
        if (count == crossings.size())
            break;
    }
    if (count == 0)
    {
        entered = false;
        exited = false;
        return irNONE;
    }

    const Vector& h0 = crossings[0];
    if (firstInside)
    {
        exited = true;
        entry = p0;
        exit = h0;
    }
    else if (secondInside)
    {
        entered = true;
        entry = h0;
        exit = p1;
    }
    else
    {
        entered = true;
        exited = true;
        // A single crossing, as when the segment just touches the box, makes the entry and exit
        // the same point. Otherwise faces arrive in a fixed order rather than along the segment,
        // so the distance from p0 decides which crossing is the entry.
        const Vector& h1 = count == 2 ? crossings[1] : h0;
        const bool firstIsNearer = (h0 - p0).magnitude() < (h1 - p0).magnitude();
        entry = firstIsNearer ? h0 : h1;
        exit = firstIsNearer ? h1 : h0;
    }
    return irHIT;
}

bool isPointInTriangle(const Vector& p, const Vector& a, const Vector& b, const Vector& c)
{
    return onSameSideOfEdge(p, c, a, b) && onSameSideOfEdge(p, a, b, c) && onSameSideOfEdge(p, b, c, a);
}

} // namespace Kelm
