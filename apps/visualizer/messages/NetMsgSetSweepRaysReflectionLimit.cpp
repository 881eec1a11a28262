#include "messages/NetMsgSetSweepRaysReflectionLimit.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgSetSweepRaysReflectionLimit::onMessageArrived() { printTextForm(*this); }

std::string NetMsgSetSweepRaysReflectionLimit::toString() const
{
    return NetMsg::toString() + payloadLine(signedText(limit));
}

} // namespace Kelm
