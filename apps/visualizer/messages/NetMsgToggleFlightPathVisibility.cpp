#include "messages/NetMsgToggleFlightPathVisibility.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgToggleFlightPathVisibility::onMessageArrived() { printTextForm(*this); }

std::string NetMsgToggleFlightPathVisibility::toString() const
{
    return NetMsg::toString() + "   Toggling visibility of Ribbons in flight path <vector>...\n";
}

} // namespace Kelm
