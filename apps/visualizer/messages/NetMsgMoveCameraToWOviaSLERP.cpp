#include "messages/NetMsgMoveCameraToWOviaSLERP.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgMoveCameraToWOviaSLERP::onMessageArrived() { printTextForm(*this); }

std::string NetMsgMoveCameraToWOviaSLERP::toString() const { return NetMsg::toString() + payloadLine(woName); }

} // namespace Kelm
