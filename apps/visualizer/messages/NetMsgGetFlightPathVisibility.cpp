/*
 * Answers a flight-path visibility query with a reply carrying the view's current flag, then
 * prints the request text.
 */
#include "messages/NetMsgGetFlightPathVisibility.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "messages/NetMsgReplyGetFlightPathVisibility.h"
#include "view/GLViewVuTovk.h"

#include <memory>

namespace Kelm
{

// A request that came by UDP gets no reply.
void NetMsgGetFlightPathVisibility::onMessageArrived()
{
    // Read when the request is handled, so the reply carries the state at that moment.
    const bool shown = ManagerGLView::getGLViewT<GLViewVuTovk>()->flightPathVisible;
    reply(std::make_shared<NetMsgReplyGetFlightPathVisibility>(shown));
    printTextForm(*this);
}

std::string NetMsgGetFlightPathVisibility::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
