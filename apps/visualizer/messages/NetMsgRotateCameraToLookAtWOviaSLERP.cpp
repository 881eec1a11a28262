/*
 * Looks up the named object among the viewable objects and, if it is found, logs where the camera
 * looks from and toward, then starts a SLERP rotation of the camera to face it.
 */
#include "messages/NetMsgRotateCameraToLookAtWOviaSLERP.h"

#include "camera/Camera.h"
#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WO.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgRotateCameraToLookAtWOviaSLERP::onMessageArrived()
{
    printAtOnce("Kelm::NetMsgRotateCameraToLookAtWOviaSLERP::onMessageArrived()...\n");
    auto* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    WO* wo = view->viewableWONamed(woName);
    // An unknown name leaves the camera as it is, with only the first log line printed.
    if (wo == nullptr)
        return;
    Camera* camera = view->getCamera();
    printAtOnce("Camera SLERPing to Look At woID " + std::to_string(wo->getID()) + ", " + wo->getLabel() +
                ". Looking from " + pointText(camera->getPosition()) + " towards " + pointText(wo->getPosition()) +
                "\n");
    // Turns the camera without moving it, unlike the fly-to message, which moves it to the object.
    view->rotateCameraToLookAtWOViaSlERP(camera, wo);
}

std::string NetMsgRotateCameraToLookAtWOviaSLERP::toString() const { return NetMsg::toString() + payloadLine(woName); }

} // namespace Kelm
