/*
 * Makes a world object whose model is a cylinder model built from the seven arguments.
 */
#include "scene/WOCylinder.h"

#include "model/MGLCylinder.h"

namespace Kelm
{

WOCylinder* WOCylinder::New(float radiusTop, float radiusBase, float height, int slices, int stacks, bool useNormals,
                            bool useTexCoords)
{
    auto* wo = new WOCylinder();
    wo->onCreate(radiusTop, radiusBase, height, slices, stacks, useNormals, useTexCoords);
    return wo;
}

void WOCylinder::onCreate(float radiusTop, float radiusBase, float height, int slices, int stacks, bool useNormals,
                          bool useTexCoords)
{
    // The model is made with this object as its parent, so setModel's ownership check passes.
    setModel(MGLCylinder::New(this, radiusTop, radiusBase, height, slices, stacks, useNormals, useTexCoords));
}

} // namespace Kelm
