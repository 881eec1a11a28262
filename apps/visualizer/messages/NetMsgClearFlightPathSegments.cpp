/*
 * Prints the message text first, then has the view clear every flight-path segment; the text form
 * reports no payload.
 */
#include "messages/NetMsgClearFlightPathSegments.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgClearFlightPathSegments::onMessageArrived()
{
    printTextForm(*this);
    ManagerGLView::getGLViewT<GLViewVuTovk>()->clearFlightPathSegments();
}

std::string NetMsgClearFlightPathSegments::toString() const
{
    return NetMsg::toString() + "   Payload:\n      None...\n";
}

} // namespace Kelm
