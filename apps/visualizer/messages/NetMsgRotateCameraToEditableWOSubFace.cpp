/*
 * Asks the view to turn the camera toward a sub-face of the editable scatterer chosen by index,
 * then logs the message and the index.
 */
#include "messages/NetMsgRotateCameraToEditableWOSubFace.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgRotateCameraToEditableWOSubFace::onMessageArrived()
{
    // The index goes to the view unchecked, and the rotation happens before the log line.
    ManagerGLView::getGLViewT<GLViewVuTovk>()->rotateCameraToEditableWOSubFace(subFaceIndex);
    printTextForm(*this);
}

std::string NetMsgRotateCameraToEditableWOSubFace::toString() const
{
    return NetMsg::toString() + payloadLine("Looking at WORawQuad SubFaceIdx " + std::to_string(subFaceIndex));
}

} // namespace Kelm
