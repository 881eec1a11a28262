#include "messages/NetMsgScattererNormals.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgScattererNormals::onMessageArrived() { printTextForm(*this); }

std::string NetMsgScattererNormals::toString() const
{
    return NetMsg::toString() + payloadLine(signedText(normalsHidden));
}

} // namespace Kelm
