#include "messages/NetMsgCurrentScattererSelected.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgCurrentScattererSelected::onMessageArrived() { printTextForm(*this); }

std::string NetMsgCurrentScattererSelected::toString() const
{
    return NetMsg::toString() + "   Payload: Course" + std::to_string(scattererIndex) + " of " +
           std::to_string(markerGroupCount) + "...\n";
}

} // namespace Kelm
