#include "messages/NetMsgCreateRawWO.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgCreateRawWO::onMessageArrived() { printTextForm(*this); }

std::string NetMsgCreateRawWO::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(floats.size()));
}

} // namespace Kelm
