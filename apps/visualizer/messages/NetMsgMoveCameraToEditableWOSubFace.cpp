#include "messages/NetMsgMoveCameraToEditableWOSubFace.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgMoveCameraToEditableWOSubFace::onMessageArrived() { printTextForm(*this); }

std::string NetMsgMoveCameraToEditableWOSubFace::toString() const
{
    return NetMsg::toString() + payloadLine("Looking at WORawQuad SubFaceIdx " + std::to_string(subFaceIndex));
}

} // namespace Kelm
