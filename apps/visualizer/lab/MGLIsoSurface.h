#pragma once

#include "model/MGL.h"

#include <cstdint>
#include <memory>

class Mesh;

namespace Kelm
{

class ModelMeshDataShared;

// The model of an iso-surface: the mesh welded, then drawn flat with its vertex colours, one
// render vertex per index so that no two triangles share a vertex.
class MGLIsoSurface : public MGL
{
public:
    // Takes the mesh. A null mesh ends the program after a key press.
    MGLIsoSurface(WO* parent, Mesh* mesh);
    ~MGLIsoSurface() override;

    void render(const Camera& cam) override;
    virtual void onUnused();

    Mesh* getMesh() const { return mesh.get(); }
    const ModelMeshDataShared* getMeshDataShared() const { return meshData.get(); }

    // Display settings the surface's keys change and report; the drawing does not use them yet.
    bool normalsDisplay = false;
    std::int32_t renderModeCount = 3;
    std::uint32_t normalVectorRatio = 1;
    float normalMagnitudeScalar = 1.0f;
    std::int32_t renderMode = 0;

private:
    std::unique_ptr<Mesh> mesh;
    std::unique_ptr<ModelMeshDataShared> meshData;
};

} // namespace Kelm
