#pragma once

#include "math/VectorT.h"
#include "scene/WO.h"

#include <functional>
#include <memory>

class Mesh;

namespace Kelm
{

class ImplicitFunctionRaw;
struct MarchingCubes;
class MGLIsoSurface;

// The zero level of a sampled field, polygonised inside a box and shown with its vertex colours.
// Drawn before the far-to-near sorted objects.
class WOIsoSurface : public WO
{
public:
    // Takes the function; generates the surface and gives it its model. A stop request asked
    // during the generation leaves the surface empty and wasStopped() true.
    static WOIsoSurface* New(ImplicitFunctionRaw* function, float cellSize, const Vector& minimum,
                             const Vector& maximum, std::function<bool()> stopRequested = {});
    ~WOIsoSurface() override;

    void onKeyDown(const SDL_KeyboardEvent& key) override;
    // Polygonises the box afresh into a new mesh, with normals and colours from them.
    virtual void generate();

    // The welded mesh the model draws, or null before the model exists.
    Mesh* getMesh();
    bool wasStopped() const;
    MGLIsoSurface* getIsoSurfaceModel();

    float cellSize = 5.0f;
    Vector minimum;
    Vector maximum;

protected:
    WOIsoSurface() = default;
    void onCreate() override;

private:
    std::unique_ptr<ImplicitFunctionRaw> function;
    std::unique_ptr<MarchingCubes> polygonisation;
    std::function<bool()> stopRequested;
    Mesh* mesh = nullptr; // handed to the model, which owns it
};

} // namespace Kelm
