#include "messages/NetMsgClearFlightPathSegments.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgClearFlightPathSegments::onMessageArrived() { printTextForm(*this); }

std::string NetMsgClearFlightPathSegments::toString() const
{
    return NetMsg::toString() + "   Payload:\n      None...\n";
}

} // namespace Kelm
