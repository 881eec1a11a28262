#include "messages/NetMsgReplyGetFlightPathVisibility.h"

#include "messages/CatalogText.h"

namespace Kelm
{

// The visualizer sends this message; it has nothing to do with one that arrives.
void NetMsgReplyGetFlightPathVisibility::onMessageArrived()
{
    printAtOnce("NetMsgReplyGetFlightPathVisibility is sent by the visualizer, not received: ");
    printTextForm(*this);
}

std::string NetMsgReplyGetFlightPathVisibility::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(visible));
}

} // namespace Kelm
