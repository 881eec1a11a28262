#include "messages/NetMsgOnSave.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgOnSave::onMessageArrived() { printTextForm(*this); }

} // namespace Kelm
