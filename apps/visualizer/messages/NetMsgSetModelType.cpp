#include "messages/NetMsgSetModelType.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgSetModelType::onMessageArrived() { printTextForm(*this); }

std::string NetMsgSetModelType::toString() const { return NetMsg::toString() + payloadLine(modelType); }

} // namespace Kelm
