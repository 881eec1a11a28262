/*
 * Asks the view to move the camera to a sub-face of the editable scatterer chosen by index, then
 * logs the message and the index.
 */
#include "messages/NetMsgMoveCameraToEditableWOSubFace.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgMoveCameraToEditableWOSubFace::onMessageArrived()
{
    // The index goes to the view unchecked, and the move happens before the log line.
    ManagerGLView::getGLViewT<GLViewVuTovk>()->moveCameraToEditableWOSubFace(subFaceIndex);
    printTextForm(*this);
}

std::string NetMsgMoveCameraToEditableWOSubFace::toString() const
{
    return NetMsg::toString() + payloadLine("Looking at WORawQuad SubFaceIdx " + std::to_string(subFaceIndex));
}

} // namespace Kelm
