#include "messages/NetMsgAntLocOffset.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntLocOffset::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntLocOffset::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + floatText(course) + " Clearance: " + floatText(clearance) +
           "...\n";
}

} // namespace Kelm
