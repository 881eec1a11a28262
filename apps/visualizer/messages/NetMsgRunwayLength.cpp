#include "messages/NetMsgRunwayLength.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgRunwayLength::onMessageArrived() { printTextForm(*this); }

std::string NetMsgRunwayLength::toString() const { return NetMsg::toString() + payloadLine(floatText(length)); }

} // namespace Kelm
