#include "messages/NetMsgAntGsOffset.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntGsOffset::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntGsOffset::toString() const
{
    return NetMsg::toString() + "   Payload: Course Offset " + floatText(offset) + "m...\n";
}

} // namespace Kelm
