#include "messages/NetMsgMagVar.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgMagVar::onMessageArrived() { printTextForm(*this); }

std::string NetMsgMagVar::toString() const { return NetMsg::toString() + payloadLine(floatText(magVarDeg)); }

} // namespace Kelm
