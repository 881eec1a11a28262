/*
 * Builds an orange polyline from the received points, adds it to the view's world, places it at
 * (0, 0, 100) and prints the message with the float count as payload.
 */
#include "messages/NetMsgCreateRawWOPolyLine.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "messages/EditorGeometry.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgCreateRawWOPolyLine::onMessageArrived()
{
    WO* polyline = newOrangePolyline(floats, 4.0f);
    ManagerGLView::getGLViewT<GLViewVuTovk>()->getWorldContainer()->push_back(polyline);
    polyline->setPosition(0, 0, 100);
    printTextForm(*this);
}

std::string NetMsgCreateRawWOPolyLine::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(floats.size()));
}

} // namespace Kelm
