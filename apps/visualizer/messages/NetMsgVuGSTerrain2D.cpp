/*
 * Arrival leaves the view unchanged and prints nothing.
 */
#include "messages/NetMsgVuGSTerrain2D.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgVuGSTerrain2D::onMessageArrived() {}

} // namespace Kelm
