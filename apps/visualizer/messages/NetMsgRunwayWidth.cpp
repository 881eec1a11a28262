#include "messages/NetMsgRunwayWidth.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgRunwayWidth::onMessageArrived() { printTextForm(*this); }

std::string NetMsgRunwayWidth::toString() const { return NetMsg::toString() + payloadLine(floatText(width)); }

} // namespace Kelm
