#include "messages/NetMsgSweepFlightPathReflections.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgSweepFlightPathReflections::onMessageArrived() { printTextForm(*this); }

std::string NetMsgSweepFlightPathReflections::toString() const
{
    return NetMsg::toString() + payloadLine(floatText(widthDeg));
}

} // namespace Kelm
