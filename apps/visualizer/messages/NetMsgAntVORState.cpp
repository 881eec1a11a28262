#include "messages/NetMsgAntVORState.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "scene/WOAntennaVOR.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

// The base's height as loaded, before the counterpoise height scales it, sets the VOR's z: the
// placement waits for the base's model, and the latest state wins.
void NetMsgAntVORState::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (!GLViewVuTovk::objectsExist({{view.vorAntenna, "VOR antenna"}}))
    {
        printTextForm(*this);
        return;
    }
    view.whenModelDataArrives(
        "VOR state", "VOR antenna's base",
        [&view] { return view.vorAntenna == nullptr ? nullptr : view.vorAntenna->getBase()->getModel(); },
        [&view, north = north, east = east, height = height, ground = ground, cpsHeight = cpsHeight,
         halfRadius = cpsRadius * 0.5f, text = toString()] {
            WOAntennaVOR& vor = *view.vorAntenna;
            const float h = vor.getBase()->getModel()->getBoundingBox().getLengths().z;
            const Vector at(east, north, h * cpsHeight * 0.5f + ground);
            // Each frame the antenna stands on the base, half of each height above the VOR.
            if (!SceneNumbers(ClassName)
                     .point("VOR position", at)
                     .number("VOR antenna z", at.z + 0.5f * cpsHeight + 0.5f * height)
                     .taken())
                return;
            vor.setBaseScale(Vector(halfRadius, halfRadius, cpsHeight));
            vor.setAntennaScale(Vector(halfRadius, halfRadius, height));
            vor.setPosition(at);
            printAtOnce("VOR Position is: " + pointText(vor.getPosition()) + "\n" + text + "\n");
        });
}

std::string NetMsgAntVORState::toString() const
{
    return NetMsg::toString() + "   Payload: \nNorth: " + floatText(north) + "\nEast: " + floatText(east) +
           "\nHeight: " + floatText(height) + "\nGround: " + floatText(ground) +
           "\nCps Height: " + floatText(cpsHeight) + "\nCps Radius: " + floatText(cpsRadius) + "\n";
}

} // namespace Kelm
