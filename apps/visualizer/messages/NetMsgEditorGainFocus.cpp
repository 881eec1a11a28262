#include "messages/NetMsgEditorGainFocus.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgEditorGainFocus::onMessageArrived() { printTextForm(*this); }

std::string NetMsgEditorGainFocus::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
