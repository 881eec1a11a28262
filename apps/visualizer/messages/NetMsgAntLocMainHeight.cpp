#include "messages/NetMsgAntLocMainHeight.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntLocMainHeight::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntLocMainHeight::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + floatText(course) + " Clearance: " + floatText(clearance) +
           "...\n";
}

} // namespace Kelm
