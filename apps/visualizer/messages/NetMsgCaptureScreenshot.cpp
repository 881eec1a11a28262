#include "messages/NetMsgCaptureScreenshot.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgCaptureScreenshot::onMessageArrived() { printTextForm(*this); }

std::string NetMsgCaptureScreenshot::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
