#include "messages/NetMsgRunwayHeading.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgRunwayHeading::onMessageArrived() { printTextForm(*this); }

std::string NetMsgRunwayHeading::toString() const { return NetMsg::toString() + payloadLine(floatText(headingDeg)); }

} // namespace Kelm
