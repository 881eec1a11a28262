/*
 * Places the DME antenna at the received foot position once the view reports its model data ready.
 * Without an antenna, only the message text is printed.
 */
#include "messages/NetMsgDMEPosition.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "model/BoundingBox.h"
#include "model/Model.h"
#include "scene/WOAntennaDME.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

// The position is the antenna's foot; the antenna stands on its middle.
void NetMsgDMEPosition::applyToScene()
{
    GLViewVuTovk& view = *ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (!GLViewVuTovk::objectsExist({{view.dmeAntenna, "DME antenna"}}))
    {
        printTextForm(*this);
        return;
    }
    // The second callback copies the position and text, so it never reads this message object when
    // it runs.
    view.whenModelDataArrives(
        "DME position", "DME antenna",
        [&view] { return view.dmeAntenna == nullptr ? nullptr : view.dmeAntenna->getModel(); },
        [&view, foot = position, text = toString()] {
            const float h = view.dmeAntenna->getModel()->getBoundingBox().getLengths().z;
            // The centre sits half the bounding-box height above the foot: foot z 2 and height 10
            // give z 7.
            view.dmeAntenna->setPosition(Vector(foot.x, foot.y, foot.z + h * 0.5f));
            printAtOnce(text + "\n");
        });
}

std::string NetMsgDMEPosition::toString() const
{
    return NetMsg::toString() + payloadLine("DME Ant Pos (m)" + pointText(position));
}

} // namespace Kelm
