#include "messages/NetMsgAntLocElementPositions.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntLocElementPositions::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntLocElementPositions::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(courseElements.size() / 3)) +
           "   Clearance: " + std::to_string(clearanceElements.size() / 3) + "...\n";
}

} // namespace Kelm
