#include "messages/NetMsgSetCrsCourseWidth.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgSetCrsCourseWidth::onMessageArrived() { printTextForm(*this); }

std::string NetMsgSetCrsCourseWidth::toString() const
{
    return NetMsg::toString() + payloadLine(floatText(courseWidthDeg));
}

} // namespace Kelm
