#include "messages/NetMsgPravikRequestWOListing.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgPravikRequestWOListing::onMessageArrived() { printTextForm(*this); }

} // namespace Kelm
