#include "messages/NetMsgOrthographicProjection.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgOrthographicProjection::onMessageArrived() { printTextForm(*this); }

std::string NetMsgOrthographicProjection::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
