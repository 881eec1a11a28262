#include "messages/NetMsgReplyGetFlightPathVisibility.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgReplyGetFlightPathVisibility::onMessageArrived() { printTextForm(*this); }

std::string NetMsgReplyGetFlightPathVisibility::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(visible));
}

} // namespace Kelm
