#include "messages/NetMsgAntGsSetback.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntGsSetback::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntGsSetback::toString() const
{
    return NetMsg::toString() + "   Payload: Course Setback " + floatText(setback) + "m...\n";
}

} // namespace Kelm
