/*
 * Adds an orange editable wire polyline, built from the message's points, to the world container
 * and to the view's list of editable wire polylines, then prints the message's text form.
 */
#include "messages/NetMsgAppendEditableWOPolyline.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "messages/EditorGeometry.h"
#include "scene/WO.h"
#include "scene/WorldContainer.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgAppendEditableWOPolyline::onMessageArrived()
{
    GLViewVuTovk* view = ManagerGLView::getGLViewT<GLViewVuTovk>();
    WO* polyline = newOrangePolyline(floats, 2.0f);
    polyline->setLabel("Editable Wire Scatterer");
    view->getWorldContainer()->push_back(polyline);
    view->editableWirePolylines.push_back(polyline);
    // Its points are world coordinates.
    polyline->setPosition(0, 0, 0);
    printTextForm(*this);
}

std::string NetMsgAppendEditableWOPolyline::toString() const
{
    // The payload count is the number of floats, not points: floats {1, 2} print as 2.
    return NetMsg::toString() + payloadLine(std::to_string(floats.size()));
}

} // namespace Kelm
