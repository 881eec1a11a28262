/*
 * Only logs the message; losing focus changes nothing in the view.
 */
#include "messages/NetMsgMainLostFocus.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgMainLostFocus::onMessageArrived() { printTextForm(*this); }

std::string NetMsgMainLostFocus::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
