/*
 * Hands the received floats to dropRawPlates, then prints the message, whose payload line shows
 * only the float count.
 */
#include "messages/NetMsgCreateRawWO.h"

#include "messages/CatalogText.h"
#include "messages/EditorGeometry.h"

namespace Kelm
{

void NetMsgCreateRawWO::onMessageArrived()
{
    dropRawPlates(floats);
    printTextForm(*this);
}

std::string NetMsgCreateRawWO::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(floats.size()));
}

} // namespace Kelm
