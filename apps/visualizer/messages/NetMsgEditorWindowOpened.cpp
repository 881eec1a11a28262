#include "messages/NetMsgEditorWindowOpened.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgEditorWindowOpened::onMessageArrived() { printTextForm(*this); }

std::string NetMsgEditorWindowOpened::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
