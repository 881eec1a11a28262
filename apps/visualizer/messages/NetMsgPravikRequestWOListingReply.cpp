/*
 * Reads the listing reply's name count and names, and on arrival only logs them.
 */
#include "messages/NetMsgPravikRequestWOListingReply.h"

#include "messages/CatalogLimits.h"
#include "messages/CatalogText.h"

namespace Kelm
{

bool NetMsgPravikRequestWOListingReply::fromStream(NetMessengerStreamBuffer& buf)
{
    // Cleared first, so a failed read leaves no names from an earlier message.
    woNames.clear();
    const std::uint32_t count = readCount(buf);
    // A count over the object limit fails before readItems makes any name.
    return withinCatalogLimit(ClassName, count, "names", CatalogLimits::MaxObjects) && readItems(buf, count, woNames);
}

void NetMsgPravikRequestWOListingReply::onMessageArrived() { printTextForm(*this); }

} // namespace Kelm
