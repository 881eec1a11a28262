#include "messages/NetMsgAntLocSetback.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntLocSetback::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntLocSetback::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + floatText(course) + " Clearence: " + floatText(clearance) +
           "...\n";
}

} // namespace Kelm
