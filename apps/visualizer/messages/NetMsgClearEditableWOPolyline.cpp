/*
 * Removes each editable wire polyline from the world, deletes it, empties the view's list, then
 * prints the message text.
 */
#include "messages/NetMsgClearEditableWOPolyline.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgClearEditableWOPolyline::onMessageArrived()
{
    GLViewVuTovk* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    for (WO* polyline : view->editableWirePolylines)
    {
        view->getWorldContainer()->erase(polyline);
        delete polyline;
    }
    // Emptied afterwards so the list holds no freed pointers.
    view->editableWirePolylines.clear();
    printTextForm(*this);
}

} // namespace Kelm
