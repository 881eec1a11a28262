#include "messages/NetMsgAddFlightPathSegment.h"

#include "messages/CatalogText.h"

namespace Kelm
{

bool NetMsgAddFlightPathSegment::toStream(NetMessengerStreamBuffer& buf) const
{
    writeCountedList(buf, floats);
    return true;
}

bool NetMsgAddFlightPathSegment::fromStream(NetMessengerStreamBuffer& buf)
{
    const std::uint32_t floatCount = readCount(buf);
    if (floatCount % 3 != 0)
    {
        printAtOnce("ERROR: Flight Path segments are defined using Vectors (that is, a 3-tuple of floating point "
                    "values).\n   Number of raw floats from the NetMsgAddFlightPathSegment stream must be divisble "
                    "by 3...\n");
        return false;
    }
    return readItems(buf, floatCount, floats);
}

void NetMsgAddFlightPathSegment::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAddFlightPathSegment::toString() const
{
    return NetMsg::toString() + "   Payload:\n      Vert Count: " + std::to_string(floats.size()) +
           "... Gonna make track points and store those verts...\n";
}

} // namespace Kelm
