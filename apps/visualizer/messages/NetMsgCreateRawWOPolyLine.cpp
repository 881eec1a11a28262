#include "messages/NetMsgCreateRawWOPolyLine.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgCreateRawWOPolyLine::onMessageArrived() { printTextForm(*this); }

std::string NetMsgCreateRawWOPolyLine::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(floats.size()));
}

} // namespace Kelm
