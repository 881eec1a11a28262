#include "messages/NetMsgAntLocArrayRot.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntLocArrayRot::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntLocArrayRot::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + floatText(course) + " Clearance: " + floatText(clearance) +
           "...\n";
}

} // namespace Kelm
