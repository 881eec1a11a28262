#pragma once

namespace Kelm
{

// Three lines of one length from the origin along x (red), y (green) and z (blue).
class IndexedGeometryAxes
{
public:
    static IndexedGeometryAxes* New(float length);
    virtual ~IndexedGeometryAxes();

    IndexedGeometryAxes(const IndexedGeometryAxes&) = delete;
    IndexedGeometryAxes& operator=(const IndexedGeometryAxes&) = delete;

    float getLength() const { return length; }

protected:
    explicit IndexedGeometryAxes(float axisLength) : length(axisLength) {}

private:
    float length;
};

} // namespace Kelm
