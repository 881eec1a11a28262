/*
 * Builds an oriented box from full lengths, keeping the half lengths, and derives its eight
 * corners from the centre, axes and halves.
 */
#include "math/KelmGeometryOBB.h"

namespace Kelm
{

KelmGeometryOBB::KelmGeometryOBB(const Vector& centerIn, const Vector& lengths, const Vector& x, const Vector& y,
                                 const Vector& z)
    : center(centerIn), halfLengths(lengths / 2.0f), xAxis(x), yAxis(y), zAxis(z)
{
}

std::array<Vector, 8> KelmGeometryOBB::getCorners() const
{
    std::array<Vector, 8> corners;
    std::size_t i = 0;
    // sx varies slowest and sz fastest, so corners[0] takes all minus signs and corners[7] all
    // plus signs.
    for (const float sx : {-1.0f, 1.0f})
        for (const float sy : {-1.0f, 1.0f})
            for (const float sz : {-1.0f, 1.0f})
                corners[i++] = center + xAxis * (sx * halfLengths.x) + yAxis * (sy * halfLengths.y) +
                               zAxis * (sz * halfLengths.z);
    return corners;
}

} // namespace Kelm
