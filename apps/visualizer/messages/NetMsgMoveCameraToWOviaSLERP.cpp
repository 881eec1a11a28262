/*
 * Looks up the named object among the viewable objects and, if it is found, logs the camera's
 * start and end points and starts a SLERP flight of the camera to it.
 */
#include "messages/NetMsgMoveCameraToWOviaSLERP.h"

#include "camera/Camera.h"
#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WO.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgMoveCameraToWOviaSLERP::onMessageArrived()
{
    printAtOnce("Kelm::NetMsgMoveCameraToWOviaSLERP::onMessageArrived()...\n");
    auto* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    WO* wo = view->viewableWONamed(woName);
    // An unknown name leaves the camera as it is; only the first log line is printed.
    if (wo == nullptr)
        return;
    Camera* camera = view->getCamera();
    // The start is the camera's position and the end is the object's position, both read before
    // the flight begins.
    printAtOnce("Camera SLERPing to woID " + std::to_string(wo->getID()) + ", " + wo->getLabel() + " from " +
                pointText(camera->getPosition()) + " to " + pointText(wo->getPosition()) + "\n");
    view->navigateCameraToDstWOViaSlERP(camera, wo);
}

std::string NetMsgMoveCameraToWOviaSLERP::toString() const { return NetMsg::toString() + payloadLine(woName); }

} // namespace Kelm
