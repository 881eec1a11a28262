#pragma once

#include "model/IndexedGeometry.h"

#include <cstdint>

namespace Kelm
{

// The plane a quad lies in: XY (normal +Z), XZ (normal +Y) or YZ (normal +X).
enum QuadOrientation : std::uint8_t
{
    XY = 0,
    XZ = 1,
    YZ = 2
};

// Four vertices centred at the origin in one of the three planes, two triangles.
class IndexedGeometryQuad : public IndexedGeometry
{
public:
    static IndexedGeometryQuad* New(QuadOrientation orientation, float sizeX, float sizeY, const Vector& color,
                                    bool useTexCoords, bool useNormals, bool useColors);
    ~IndexedGeometryQuad() override;

    void createVertices() override;
    void createIndices() override;
    void createTexCoords() override;
    void createNormals() override;
    void createColors() override;
    // Rewrites the four positions from the half sizes, the size scale and the orientation, and sends them.
    virtual void updateVertexPositions();
    void setSize(float sizeX, float sizeY);

    QuadOrientation getOrientation() const { return orientation; }
    void setSizeScale(const Vector& s) { sizeScale = s; }
    void setTexCoordScale(const Vector& s) { texCoordScale = s; }

protected:
    IndexedGeometryQuad(QuadOrientation orientation, float sizeX, float sizeY, const Vector& color,
                        bool useTexCoords, bool useNormals, bool useColors);

private:
    QuadOrientation orientation;
    float halfSizeX;
    float halfSizeY;
    Vector color;
    Vector sizeScale{1, 1, 1};
    Vector texCoordScale{1, 1, 1};
};

} // namespace Kelm
