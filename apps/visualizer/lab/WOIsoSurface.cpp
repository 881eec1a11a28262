/*
 * A world object that builds an isosurface mesh from an implicit function by marching cubes over a
 * box. It wraps the mesh in an MGLIsoSurface model and maps keys to that model's normal display
 * and render-mode settings. New sets every field before onCreate, because generate reads them. The
 * stop callback is passed to the polygoniser, and wasStopped reports whether that run ended early.
 */
#include "lab/WOIsoSurface.h"

#include "lab/ImplicitFunctionRaw.h"
#include "lab/MGLIsoSurface.h"
#include "lab/MarchingCubes.h"
#include "lab/Mesh.h"

#include <SDL.h>

#include <iostream>
#include <utility>

namespace Kelm
{

WOIsoSurface* WOIsoSurface::New(ImplicitFunctionRaw* function, float cellSize, const Vector& minimum,
                                const Vector& maximum, std::function<bool()> stopRequested)
{
    auto* surface = new WOIsoSurface();
    surface->stopRequested = std::move(stopRequested);
    surface->cellSize = cellSize;
    surface->minimum = minimum;
    surface->maximum = maximum;
    // The surface takes ownership of function through reset.
    surface->function.reset(function);
    surface->renderOrderClass = 1;
    std::cout << "WOIsoSurface Constructor\n";
    surface->onCreate();
    return surface;
}

WOIsoSurface::~WOIsoSurface() = default;

void WOIsoSurface::onCreate()
{
    generate();
    setModel(new MGLIsoSurface(this, mesh));
}

void WOIsoSurface::generate()
{
    polygonisation.reset();
    std::cout << "Beginning IsoSurface Generation!!!!\n\n\n";
    polygonisation = std::make_unique<MarchingCubes>();
    polygonisation->stopRequested = stopRequested;
    auto* newMesh = new Mesh();
    polygonisation->generate(minimum, maximum, cellSize, newMesh, function.get());
    // Normals and colours are computed only for a finished run; a stopped mesh is kept without
    // them.
    if (!polygonisation->stopped)
        newMesh->ComputeNormalsAndColors(false);
    mesh = newMesh;
    std::cout << "Done with IsoSurface Generation - " << 0 << "!!!!\n\n\n" << std::flush;
}

Mesh* WOIsoSurface::getMesh()
{
    // Reads through the model, not the mesh field, so this gives null before setModel or when the
    // model is not an MGLIsoSurface.
    const MGLIsoSurface* model = getIsoSurfaceModel();
    return model != nullptr ? model->getMesh() : nullptr;
}

bool WOIsoSurface::wasStopped() const { return polygonisation != nullptr && polygonisation->stopped; }

MGLIsoSurface* WOIsoSurface::getIsoSurfaceModel() { return dynamic_cast<MGLIsoSurface*>(getModel()); }

void WOIsoSurface::onKeyDown(const SDL_KeyboardEvent& key)
{
    MGLIsoSurface* model = getIsoSurfaceModel();
    if (model == nullptr)
        return;
    switch (key.keysym.sym)
    {
    case SDLK_e:
        model->normalsDisplay = !model->normalsDisplay;
        std::cout << "IsoSurface Normal Rendering is: " << (model->normalsDisplay ? 1 : 0) << "\n"
                  << "Toggle Render Normals\n";
        break;
    case SDLK_f:
    case SDLK_g:
        model->normalMagnitudeScalar += key.keysym.sym == SDLK_f ? 0.1f : -0.1f;
        std::cout << "Normal Magnitude Scalar is " << model->normalMagnitudeScalar << "\n";
        break;
    case SDLK_r:
    case SDLK_t:
        // Adding ~0u decrements an unsigned ratio with wraparound; 1 becomes 0 and is put back to
        // 1, so the ratio stays at least 1.
        model->normalVectorRatio += key.keysym.sym == SDLK_t ? 1u : ~0u;
        if (model->normalVectorRatio == 0)
            model->normalVectorRatio = 1;
        std::cout << "IsoSurface Normal Vector Ratio is: 1/" << model->normalVectorRatio << "\n";
        break;
    case SDLK_w:
        // Cycles through the modes, wrapping to 0 after the last one.
        model->renderMode = (model->renderMode + 1) % model->renderModeCount;
        std::cout << "Toggle Render Mode\n";
        break;
    default:
        break;
    }
    std::cout << std::flush;
}

} // namespace Kelm
