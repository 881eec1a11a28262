#include "messages/NetMsgAntGsElementPositions.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgAntGsElementPositions::onMessageArrived() { printTextForm(*this); }

std::string NetMsgAntGsElementPositions::toString() const
{
    return NetMsg::toString() + payloadLine(std::to_string(courseElements.size() / 3)) + pointLines(courseElements) +
           "   Clearance: " + std::to_string(clearanceElements.size() / 3) + "...\n" + pointLines(clearanceElements);
}

} // namespace Kelm
