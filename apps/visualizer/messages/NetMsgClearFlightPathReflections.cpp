/*
 * Asks the view to clear the flight-path reflections, then prints the message, whose text form
 * reports no payload.
 */
#include "messages/NetMsgClearFlightPathReflections.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgClearFlightPathReflections::onMessageArrived()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->clearFlightPathReflections();
    printTextForm(*this);
}

std::string NetMsgClearFlightPathReflections::toString() const
{
    return NetMsg::toString() + "   Payload:\n      None...\n";
}

} // namespace Kelm
