/*
 * New constructs the DME and calls onCreate. onCreate gives the object a bounding-shell model and
 * hangs a magenta cylinder under it as the mast child. It then grows the shell's box over a
 * separately built cylinder with the same arguments as the mast. Rendering switches off
 * fixed-function lighting before the base draw.
 */
#include "scene/WOAntennaDME.h"

#include "model/IndexedGeometryCylinder.h"
#include "model/MGLBoundingShell.h"
#include "model/Model.h"
#include "model/ModelMeshSkin.h"
#include "scene/AntennaGeometry.h"
#include "scene/WOCylinder.h"


#include <memory>

namespace Kelm
{

WOAntennaDME* WOAntennaDME::New(float height)
{
    auto* dme = new WOAntennaDME();
    dme->onCreate(height);
    return dme;
}

void WOAntennaDME::onCreate(float h)
{
    setModel(MGLBoundingShell::New(this, Vector(1, 1, 1)));
    isVisible = true;
    // Radius 1.5 and height h, centred on the DME's origin. Once the DME is raised to h/2, the
    // mast's foot lands on z = 0: for h = 5.928 it spans 0 to 5.928.
    mast = WOCylinder::New(1.5f, 1.5f, h, 5, 1, false, false);
    mast->renderOrderClass = 1;
    mast->setPosition(Vector(0, 0, 0));
    mast->setParentWO(this);
    mast->lockWRTparent(nullptr);
    mast->getModel()->getSkin(0).setColor(
        kelmColor4ub(std::uint8_t{255}, std::uint8_t{0}, std::uint8_t{200}, std::uint8_t{255}));
    getChildren().push_back(mast);
    // Same arguments as the mast, so the box covers its vertices in the DME's frame, with z from
    // -h/2 to h/2.
    const std::unique_ptr<IndexedGeometryCylinder> mastGeometry(
        IndexedGeometryCylinder::New(1.5f, 1.5f, h, 5, 1, false, false));
    addGeometryToBoundingBox(*mastGeometry);
    setPosition(Vector(0, 0, h * 0.5f));
}

void WOAntennaDME::addGeometryToBoundingBox(const IndexedGeometry& geometry)
{
    AntennaGeometry::addGeometryToBoundingBox(getModel()->getBoundingBox(), geometry);
}

void WOAntennaDME::onUpdateWO() { WO::onUpdateWO(); }

void WOAntennaDME::render(const Camera& cam)
{
    AntennaGeometry::switchOffFixedFunctionLighting();
    WO::render(cam);
}

} // namespace Kelm
