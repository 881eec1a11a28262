#include "messages/NetMsgPerspectiveProjection.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgPerspectiveProjection::onMessageArrived() { printTextForm(*this); }

std::string NetMsgPerspectiveProjection::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
