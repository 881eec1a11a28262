#pragma once

#include "model/IndexedGeometry.h"

namespace Kelm
{

// A box centred at the origin: four vertices per face, faces +X, -X, +Y, -Y, +Z, -Z, 36 byte indices.
class IndexedGeometryRectangularPrism : public IndexedGeometry
{
public:
    static IndexedGeometryRectangularPrism* New(const Vector& lengths, bool useNormals, bool useTexCoords);
    ~IndexedGeometryRectangularPrism() override;

    void createVertices() override;
    void createIndices() override;
    void createTexCoords() override;
    void createNormals() override;

    const Vector& getHalfLengths() const { return halfLengths; }

protected:
    IndexedGeometryRectangularPrism(const Vector& lengths, bool useNormals, bool useTexCoords);

private:
    Vector halfLengths;
};

} // namespace Kelm
