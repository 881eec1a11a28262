#pragma once

#include "math/VectorT.h"

namespace Kelm
{

// The points x with normal . x = d. Nothing normalises the normal.
class KelmGeometryPlane
{
public:
    KelmGeometryPlane() = default;
    KelmGeometryPlane(float a, float b, float c, float d) : normal(a, b, c), coefficient(d) {}
    virtual ~KelmGeometryPlane() = default;

    KelmGeometryPlane(const KelmGeometryPlane&) = default;
    KelmGeometryPlane& operator=(const KelmGeometryPlane&) = default;

    const Vector& getNormal() const { return normal; }
    // Keeps the coefficient.
    void setNormal(const Vector& n) { normal = n; }
    float getCoefficient() const { return coefficient; }
    void setCoefficient(float d) { coefficient = d; }

private:
    Vector normal{0, 0, 1};
    float coefficient = 0;
};

} // namespace Kelm
