#include "messages/NetMsgUpdateEditableWO.h"

#include "messages/CatalogText.h"

#include <string>

namespace Kelm
{
namespace
{

// Shows each plate list's count as it arrives.
bool readNamedPlateList(NetMessengerStreamBuffer& buf, const char* name, std::vector<std::uint32_t>& plates)
{
    const std::uint32_t count = readCount(buf);
    printAtOnce(name + std::to_string(count) + "...\n");
    return readItems(buf, count, plates);
}

} // namespace

bool NetMsgUpdateEditableWO::toStream(NetMessengerStreamBuffer& buf) const
{
    writeCountedList(buf, corners);
    writeCountedList(buf, addPlates);
    writeCountedList(buf, subPlates);
    writeCountedList(buf, skipPlates);
    writeCountedList(buf, selectedPlates);
    return true;
}

bool NetMsgUpdateEditableWO::fromStream(NetMessengerStreamBuffer& buf)
{
    return buf.readCountedList(corners) && readNamedPlateList(buf, "numAddPlates ", addPlates) &&
           readNamedPlateList(buf, "numSubPlates ", subPlates) &&
           readNamedPlateList(buf, "numSkipPlates ", skipPlates) &&
           readNamedPlateList(buf, "numSelectedPlates ", selectedPlates);
}

void NetMsgUpdateEditableWO::onMessageArrived() { printTextForm(*this); }

std::string NetMsgUpdateEditableWO::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(corners.size()));
}

} // namespace Kelm
