#pragma once

#include "math/VectorT.h"

#include <array>

namespace Kelm
{

// An oriented box: a centre, half lengths and three axes (the caller passes unit axes).
class KelmGeometryOBB
{
public:
    KelmGeometryOBB() = default;
    // Takes the full lengths along the axes.
    KelmGeometryOBB(const Vector& center, const Vector& lengths, const Vector& xAxis, const Vector& yAxis,
                    const Vector& zAxis);
    virtual ~KelmGeometryOBB() = default;

    KelmGeometryOBB(const KelmGeometryOBB&) = default;
    KelmGeometryOBB& operator=(const KelmGeometryOBB&) = default;

    const Vector& getCenter() const { return center; }
    const Vector& getHalfLengths() const { return halfLengths; }
    const Vector& getXAxis() const { return xAxis; }
    const Vector& getYAxis() const { return yAxis; }
    const Vector& getZAxis() const { return zAxis; }

    // centre +- hx X +- hy Y +- hz Z.
    std::array<Vector, 8> getCorners() const;

private:
    Vector center;
    Vector halfLengths;
    Vector xAxis{1, 0, 0};
    Vector yAxis{0, 1, 0};
    Vector zAxis{0, 0, 1};
};

} // namespace Kelm
