#include "messages/NetMsgClearEditableWOPolyline.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgClearEditableWOPolyline::onMessageArrived() { printTextForm(*this); }

} // namespace Kelm
