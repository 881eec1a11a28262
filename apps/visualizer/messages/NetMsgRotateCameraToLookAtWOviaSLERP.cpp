#include "messages/NetMsgRotateCameraToLookAtWOviaSLERP.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgRotateCameraToLookAtWOviaSLERP::onMessageArrived() { printTextForm(*this); }

std::string NetMsgRotateCameraToLookAtWOviaSLERP::toString() const { return NetMsg::toString() + payloadLine(woName); }

} // namespace Kelm
