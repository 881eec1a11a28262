/*
 * Turns the view's unobstructed rays on for any nonzero value and off for zero. The text form
 * prints the raw value read as signed.
 */
#include "messages/NetMsgUnobstructedRays.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgUnobstructedRays::onMessageArrived()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setUnobstructedRaysVisible(visible != 0);
    printTextForm(*this);
}

std::string NetMsgUnobstructedRays::toString() const { return NetMsg::toString() + payloadLine(signedText(visible)); }

} // namespace Kelm
