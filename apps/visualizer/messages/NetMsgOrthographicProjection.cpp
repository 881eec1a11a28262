/*
 * Logs the message, then switches the view's camera to an orthographic projection; the message
 * carries no payload.
 */
#include "messages/NetMsgOrthographicProjection.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgOrthographicProjection::onMessageArrived()
{
    printTextForm(*this);
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setOrthographicProjection();
}

std::string NetMsgOrthographicProjection::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
