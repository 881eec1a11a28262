#include "messages/NetMsgSetPlaneScale.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgSetPlaneScale::onMessageArrived() { printTextForm(*this); }

std::string NetMsgSetPlaneScale::toString() const { return NetMsg::toString() + payloadLine(pointText(scale)); }

} // namespace Kelm
