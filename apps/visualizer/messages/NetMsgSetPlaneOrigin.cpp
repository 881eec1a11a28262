#include "messages/NetMsgSetPlaneOrigin.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgSetPlaneOrigin::onMessageArrived()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setPlaneOrigin(position, angle);
    printTextForm(*this);
}

std::string NetMsgSetPlaneOrigin::toString() const
{
    return NetMsg::toString() + payloadLine(pointText(position) + ", " + floatText(angle));
}

} // namespace Kelm
