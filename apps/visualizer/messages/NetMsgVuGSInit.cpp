#include "messages/NetMsgVuGSInit.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgVuGSInit::onMessageArrived() { printTextForm(*this); }

} // namespace Kelm
