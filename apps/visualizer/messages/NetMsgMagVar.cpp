/*
 * Logs the message, then hands its magnetic variation in degrees to the view; toString shows the
 * value as the payload.
 */
#include "messages/NetMsgMagVar.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgMagVar::applyToScene()
{
    printTextForm(*this);
    // Logged before it is applied, unlike the runway-heading message, which logs after.
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setMagneticVariation(magVarDeg);
}

std::string NetMsgMagVar::toString() const { return NetMsg::toString() + payloadLine(floatText(magVarDeg)); }

} // namespace Kelm
