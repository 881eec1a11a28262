#pragma once

#include "model/IndexedGeometry.h"

namespace Kelm
{

// Three lines from the origin along x (red), y (green) and z (blue).
class IndexedGeometryAxes : public IndexedGeometry
{
public:
    static IndexedGeometryAxes* New(const Vector& lengths);
    // The same length for the three axes.
    static IndexedGeometryAxes* New(float length);
    ~IndexedGeometryAxes() override;

    const Vector& getLengths() const { return lengths; }

    void createVertices() override;
    void createIndices() override;
    void createColors() override;

protected:
    explicit IndexedGeometryAxes(const Vector& axisLengths);

private:
    Vector lengths;
};

} // namespace Kelm
