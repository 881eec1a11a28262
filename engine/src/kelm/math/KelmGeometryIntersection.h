#pragma once

#include "math/VectorT.h"

#include <cstdint>

namespace Kelm
{

class KelmGeometryPlane;

// Outcome of the segment tests; 2 and 4 are never produced.
enum KelmIntersectionResult : std::uint8_t
{
    irHIT = 0,
    irPARALLEL = 1,
    irCOPLANAR = 3,
    // A search over triangles found nothing.
    irNOT_FOUND = 5,
    irMISS = irNOT_FOUND,
    irCONTAINED = 6,
    irNONE = 7
};

// Where the segment p0-p1 (or, without segmentOnly, its whole line) meets the plane. The point and
// t (p0 + t (p1 - p0)) are written only on irHIT; t may be null.
KelmIntersectionResult intersectLineSegmentWithPlane(const Vector& p0, const Vector& p1, const KelmGeometryPlane& plane,
                                                     Vector& point, bool segmentOnly, float* t = nullptr);

// The segment p0-p1 against the box of the given full lengths centred at the origin; points on the
// surface count as inside. irCONTAINED when both ends are inside, irNONE when it misses, else irHIT
// with the part inside the box from entry to exit. A flag the case does not set keeps its value.
KelmIntersectionResult intersectLineAABB(const Vector& p0, const Vector& p1, const Vector& lengths, Vector& entry,
                                         Vector& exit, bool& entered, bool& exited);

// Inside or on the border of triangle abc; p must already lie in the triangle's plane.
bool isPointInTriangle(const Vector& p, const Vector& a, const Vector& b, const Vector& c);

} // namespace Kelm
