#include "messages/NetMsgPravikRequestWOListingReply.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgPravikRequestWOListingReply::onMessageArrived() { printTextForm(*this); }

} // namespace Kelm
