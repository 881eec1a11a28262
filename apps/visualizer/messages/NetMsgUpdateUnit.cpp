#include "messages/NetMsgUpdateUnit.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgUpdateUnit::onMessageArrived() { printTextForm(*this); }

std::string NetMsgUpdateUnit::toString() const
{
    return NetMsg::toString() + "   Unit: " + std::to_string(unit) + "...\n";
}

} // namespace Kelm
