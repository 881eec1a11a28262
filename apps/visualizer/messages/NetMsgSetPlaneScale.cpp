/*
 * Hands the editor's image-plane scale vector to the view as it arrives, then prints the text form
 * with the scale as its payload line.
 */
#include "messages/NetMsgSetPlaneScale.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgSetPlaneScale::applyToScene()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setPlaneScale(scale);
    printTextForm(*this);
}

std::string NetMsgSetPlaneScale::toString() const { return NetMsg::toString() + payloadLine(pointText(scale)); }

} // namespace Kelm
