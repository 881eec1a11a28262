/*
 * Logs the message, then switches the view's camera to a perspective projection; the message
 * carries no payload.
 */
#include "messages/NetMsgPerspectiveProjection.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgPerspectiveProjection::onMessageArrived()
{
    printTextForm(*this);
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setPerspectiveProjection();
}

std::string NetMsgPerspectiveProjection::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
