#include "messages/NetMsgCounterpoise.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgCounterpoise::onMessageArrived() { printTextForm(*this); }

std::string NetMsgCounterpoise::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
