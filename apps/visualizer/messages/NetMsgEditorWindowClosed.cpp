#include "messages/NetMsgEditorWindowClosed.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgEditorWindowClosed::onMessageArrived() { printTextForm(*this); }

std::string NetMsgEditorWindowClosed::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
