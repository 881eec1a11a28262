/*
 * Removes the editable scatterer and every editable wire polyline from the world and deletes them,
 * then prints the message.
 */
#include "messages/NetMsgEditorWindowClosed.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgEditorWindowClosed::onMessageArrived()
{
    GLViewVuTovk* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    WorldContainer* world = view->getWorldContainer();
    if (view->editableScatterer != nullptr)
    {
        world->erase(view->editableScatterer);
        delete view->editableScatterer;
        // Reset to null so the check above skips it when another close arrives.
        view->editableScatterer = nullptr;
    }
    for (WO* polyline : view->editableWirePolylines)
    {
        world->erase(polyline);
        delete polyline;
    }
    // Emptied so the list keeps no freed pointers.
    view->editableWirePolylines.clear();
    printTextForm(*this);
}

std::string NetMsgEditorWindowClosed::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
