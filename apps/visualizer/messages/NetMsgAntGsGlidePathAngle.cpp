#include "messages/NetMsgAntGsGlidePathAngle.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntGsGlidePathAngle::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntGsGlidePathAngle::toString() const
{
    return NetMsg::toString() + "   Payload: Course Offset " + floatText(glidePathAngleDeg) + "m...\n";
}

} // namespace Kelm
