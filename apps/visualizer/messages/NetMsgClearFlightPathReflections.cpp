#include "messages/NetMsgClearFlightPathReflections.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgClearFlightPathReflections::onMessageArrived() { printTextForm(*this); }

std::string NetMsgClearFlightPathReflections::toString() const
{
    return NetMsg::toString() + "   Payload:\n      None...\n";
}

} // namespace Kelm
