/*
 * Builds a grid object: New constructs it with frustum culling off, then onCreate makes its grid
 * model, fills the model's data step by step and sets it as the object's model.
 */
#include "scene/WOGrid.h"

#include <iostream>

namespace Kelm
{

WOGrid::WOGrid() { useFrustumCulling = false; }

WOGrid::~WOGrid() { std::cout << "~WOGrid()\n"; }

WOGrid* WOGrid::New(const GridPoints& points, const VectorT<double>& scale, const GridColors& colors)
{
    auto* wo = new WOGrid();
    wo->onCreate(points, scale, colors);
    return wo;
}

void WOGrid::onCreate(const GridPoints& points, const VectorT<double>& scale, const GridColors& colors)
{
    MGLGrid* grid = MGLGrid::New(this, points, scale, colors);
    grid->createVertices();
    grid->createIndices();
    grid->createNormals();
    grid->createTexCoords();
    grid->createColors(nullptr);
    grid->createMesh(0);
    setModel(grid);
}

} // namespace Kelm
