/*
 * Only prints the message text; losing focus changes nothing in the view.
 */
#include "messages/NetMsgEditorLostFocus.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgEditorLostFocus::onMessageArrived() { printTextForm(*this); }

std::string NetMsgEditorLostFocus::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
