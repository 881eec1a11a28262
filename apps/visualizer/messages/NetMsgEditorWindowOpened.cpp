#include "messages/NetMsgEditorWindowOpened.h"

#include "camera/Camera.h"
#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "model/Model.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgEditorWindowOpened::onMessageArrived()
{
    GLViewVuTovk* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    if (Camera* camera = view->getCamera())
    {
        camera->setPosition(0, 0, 200);
        // Looking straight down, the top of the picture along x, or along y for a VOR.
        Mat4 orientation;
        Mat4::rotate(Vector(0, 1, 0), 1.5707964f, orientation);
        if (view->modelType == 2)
            Mat4::rotate(Vector(0, 0, 1), 1.5707964f, orientation);
        camera->getModel()->setDisplayMatrix(orientation);
    }
    printTextForm(*this);
}

std::string NetMsgEditorWindowOpened::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
