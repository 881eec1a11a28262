#include "messages/NetMsgAntGsArrayRotationDeg.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntGsArrayRotationDeg::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntGsArrayRotationDeg::toString() const
{
    return NetMsg::toString() + "   Payload: Course Offset " + floatText(rotationDeg) + "m...\n";
}

} // namespace Kelm
