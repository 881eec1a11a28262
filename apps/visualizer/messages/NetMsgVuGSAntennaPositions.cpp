#include "messages/NetMsgVuGSAntennaPositions.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgVuGSAntennaPositions::onMessageArrived() { printTextForm(*this); }

} // namespace Kelm
