#include "messages/NetMsgUpdateInWorldScatterersPolyline.h"

#include "messages/CatalogText.h"
#include "messages/PlateScatterer.h"

namespace Kelm
{
namespace
{
constexpr std::size_t FloatsPerSegment = 6;
}

bool NetMsgUpdateInWorldScatterersPolyline::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << static_cast<std::uint32_t>(wires.size());
    for (const std::vector<float>& wire : wires)
    {
        const std::size_t segments = wire.size() / FloatsPerSegment;
        buf << static_cast<std::uint32_t>(segments);
        for (std::size_t i = 0; i < segments * FloatsPerSegment; ++i)
            buf << wire[i];
    }
    return true;
}

bool NetMsgUpdateInWorldScatterersPolyline::fromStream(NetMessengerStreamBuffer& buf)
{
    wires.clear();
    const std::uint32_t count = readCount(buf);
    if (!buf.canHold(count, sizeof(std::uint32_t)))
        return false;
    wires.resize(count);
    for (std::vector<float>& wire : wires)
        if (!readItems(buf, std::uint64_t{readCount(buf)} * FloatsPerSegment, wire))
            return false;
    printTextForm(*this);
    return true;
}

void NetMsgUpdateInWorldScatterersPolyline::onMessageArrived() { printTextForm(*this); }

std::string NetMsgUpdateInWorldScatterersPolyline::toString() const
{
    return NetMsg::toString() + wireScatterersText(wires);
}

} // namespace Kelm
