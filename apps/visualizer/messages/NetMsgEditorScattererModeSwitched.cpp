#include "messages/NetMsgEditorScattererModeSwitched.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgEditorScattererModeSwitched::onMessageArrived() { printTextForm(*this); }

std::string NetMsgEditorScattererModeSwitched::toString() const { return NetMsg::toString() + payloadLine(mode); }

} // namespace Kelm
