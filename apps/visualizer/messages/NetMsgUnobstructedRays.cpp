#include "messages/NetMsgUnobstructedRays.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgUnobstructedRays::onMessageArrived() { printTextForm(*this); }

std::string NetMsgUnobstructedRays::toString() const { return NetMsg::toString() + payloadLine(signedText(visible)); }

} // namespace Kelm
