#include "messages/NetMsgIterationPositions.h"

#include "messages/CatalogText.h"

#include <string>

namespace Kelm
{
namespace
{

// Position float count and the three value-list counts.
constexpr std::size_t SmallestGroupBytes = 4 * sizeof(std::uint32_t);

// A position float count that is not a multiple of 3 would leave the stream out of step.
bool readGroup(NetMessengerStreamBuffer& buf, IterationGroup& group)
{
    const std::uint32_t floatCount = readCount(buf);
    printAtOnce(std::to_string(floatCount) + "\n");
    if (floatCount % 3 != 0 || !buf.canHold(floatCount, sizeof(float)))
        return false;
    group.positions.resize(floatCount / 3);
    for (Vector& p : group.positions)
        readField(buf, p);
    return buf.readCountedList(group.arrowAnglesDeg) && buf.readCountedList(group.discHeights) &&
           buf.readCountedList(group.lineHeights);
}

} // namespace

bool NetMsgIterationPositions::toStream(NetMessengerStreamBuffer& buf) const
{
    buf << highlightedGroup << static_cast<std::uint32_t>(groups.size());
    for (const IterationGroup& group : groups)
    {
        buf << static_cast<std::uint32_t>(group.positions.size() * 3);
        for (const Vector& p : group.positions)
            writeField(buf, p);
        writeCountedList(buf, group.arrowAnglesDeg);
        writeCountedList(buf, group.discHeights);
        writeCountedList(buf, group.lineHeights);
    }
    return true;
}

bool NetMsgIterationPositions::fromStream(NetMessengerStreamBuffer& buf)
{
    buf >> highlightedGroup;
    const std::uint32_t groupCount = readCount(buf);
    groups.clear();
    if (!buf.canHold(groupCount, SmallestGroupBytes))
        return false;
    groups.resize(groupCount);
    for (IterationGroup& group : groups)
        if (!readGroup(buf, group))
            return false;
    return true;
}

void NetMsgIterationPositions::onMessageArrived() { printTextForm(*this); }

std::string NetMsgIterationPositions::toString() const
{
    std::string text = NetMsg::toString() + "   Payload: " + std::to_string(highlightedGroup) + " " +
                       std::to_string(groups.size()) + "...\n";
    for (const IterationGroup& group : groups)
        for (const Vector& p : group.positions)
            text += pointText(p) + "\n";
    return text;
}

} // namespace Kelm
