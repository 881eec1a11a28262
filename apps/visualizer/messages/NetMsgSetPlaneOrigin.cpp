#include "messages/NetMsgSetPlaneOrigin.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgSetPlaneOrigin::onMessageArrived() { printTextForm(*this); }

std::string NetMsgSetPlaneOrigin::toString() const
{
    return NetMsg::toString() + payloadLine(pointText(position) + ", " + floatText(angle));
}

} // namespace Kelm
