/*
 * Builds a VOR antenna from two loaded models, a base and an antenna, both sized from one
 * counterpoise value and kept as children, base first. New runs onCreate, which sets the two part
 * pointers; every setter, getter and onUpdateWO dereferences them. Each update puts the base at
 * the VOR's position and stacks the antenna on top, using the z of each part's model scale.
 */
#include "scene/WOAntennaVOR.h"

#include "core/ManagerEnvironmentConfiguration.h"
#include "model/BoundingBox.h"
#include "model/MGLNullModel.h"
#include "model/Model.h"
#include "scene/AntennaGeometry.h"

#include <fmt/core.h>

namespace Kelm
{

WOAntennaVOR* WOAntennaVOR::New(float counterpoise)
{
    auto* vor = new WOAntennaVOR();
    vor->onCreate(counterpoise);
    return vor;
}

void WOAntennaVOR::onCreate(float c)
{
    setModel(MGLNullModel::New(this));
    // The null model's box prints before any part exists; the test expects 1.000 on each side.
    fmt::print(" VOR BBox size is {}\n", getModel()->getBoundingBox().getLengths().toStringWithPrecision(3));
    const std::string local = ManagerEnvironmentConfiguration::getLocalMultimediaPath();
    // Both parts share the x and y factors and differ only in z: at counterpoise 50 the base gets
    // 0.0564 and the antenna 0.1113.
    antenna = WO::New(local + "./models/vorAnt.3DS", Vector(c * 1.5030023e-4f, c * 1.5534584e-4f, c * 2.2259322e-3f),
                      MESH_SHADING_TYPE::mstSMOOTH);
    antenna->renderOrderClass = 1;
    base = WO::New(local + "./models/vorBase.3DS", Vector(c * 1.5030023e-4f, c * 1.5534584e-4f, c * 1.1286682e-3f),
                   MESH_SHADING_TYPE::mstSMOOTH);
    base->renderOrderClass = 1;
    // Base before antenna, so children 0 and 1 are the base and the antenna; neither is locked,
    // and onUpdateWO places both.
    for (WO* part : {base, antenna})
    {
        part->setParentWO(this);
        getChildren().push_back(part);
    }
}

void WOAntennaVOR::setBaseScale(const Vector& scale) { base->getModel()->setScale(scale); }

void WOAntennaVOR::setAntennaScale(const Vector& scale) { antenna->getModel()->setScale(scale); }

WO* WOAntennaVOR::getBase() { return base; }

WO* WOAntennaVOR::getAntenna() { return antenna; }

void WOAntennaVOR::onUpdateWO()
{
    WO::onUpdateWO();
    const Vector p = getPosition();
    base->setPosition(p);
    // Heights come from each model's scale z: scales of 2 and 6 put the antenna's centre 0.5 × 2 +
    // 0.5 × 6 = 4 above the VOR, and with both at 1 it is 1.
    const float baseHeight = base->getModel()->getScale().z;
    const float antennaHeight = antenna->getModel()->getScale().z;
    antenna->setPosition(Vector(p.x, p.y, p.z + 0.5f * baseHeight + 0.5f * antennaHeight));
}

void WOAntennaVOR::render(const Camera& cam)
{
    AntennaGeometry::switchOffFixedFunctionLighting();
    WO::render(cam);
}

} // namespace Kelm
