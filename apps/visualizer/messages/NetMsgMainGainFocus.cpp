#include "messages/NetMsgMainGainFocus.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgMainGainFocus::onMessageArrived() { printTextForm(*this); }

std::string NetMsgMainGainFocus::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
