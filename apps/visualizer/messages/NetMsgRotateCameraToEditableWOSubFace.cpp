#include "messages/NetMsgRotateCameraToEditableWOSubFace.h"

#include "messages/CatalogText.h"

namespace Kelm
{

void NetMsgRotateCameraToEditableWOSubFace::onMessageArrived() { printTextForm(*this); }

std::string NetMsgRotateCameraToEditableWOSubFace::toString() const
{
    return NetMsg::toString() + payloadLine("Looking at WORawQuad SubFaceIdx " + std::to_string(subFaceIndex));
}

} // namespace Kelm
