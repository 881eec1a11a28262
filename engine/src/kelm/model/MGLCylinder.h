#pragma once

#include "model/MGL.h"

#include <memory>

namespace Kelm
{

class IndexedGeometryCylinder;
class IndexedGeometryDisc;

// A cylinder or cone frustum along z, centred on its origin, closed by two discs that both face +z,
// in one skin: lit with normals, one flat colour without (no program before 3.2). Its box takes the
// larger radius, not the diameter, across.
class MGLCylinder : public MGL
{
public:
    static MGLCylinder* New(WO* parent, float radiusTop, float radiusBase, float height, int slices, int stacks,
                            bool useNormals, bool useTexCoords);
    ~MGLCylinder() override;

    void render(const Camera& cam) override;
    virtual void onCreate();
    virtual void renderLegacy(const Camera& cam);
    virtual void renderGL32(const Camera& cam);

    float getHeight() const { return height; }

protected:
    explicit MGLCylinder(WO* parent);

private:
    std::unique_ptr<IndexedGeometryCylinder> tube;
    std::unique_ptr<IndexedGeometryDisc> topCap;
    std::unique_ptr<IndexedGeometryDisc> bottomCap;
    float height = 0;
};

} // namespace Kelm
