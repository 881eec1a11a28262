#include "messages/NetMsgGetFlightPathVisibility.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgGetFlightPathVisibility::onMessageArrived() { printTextForm(*this); }

std::string NetMsgGetFlightPathVisibility::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
