#include "messages/NetMsgAppendEditableWOPolyline.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAppendEditableWOPolyline::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAppendEditableWOPolyline::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(floats.size()));
}

} // namespace Kelm
