#include "messages/NetMsgDMEPosition.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgDMEPosition::onMessageArrived() { printTextForm(*this); }

std::string NetMsgDMEPosition::toString() const
{
    return NetMsg::toString() + payloadLine("DME Ant Pos (m)" + pointText(position));
}

} // namespace Kelm
