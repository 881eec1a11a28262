/*
 * Flips the view's flight-path ribbons between shown and hidden. The message has no payload, so
 * its text form is a fixed line, printed before the toggle.
 */
#include "messages/NetMsgToggleFlightPathVisibility.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgToggleFlightPathVisibility::onMessageArrived()
{
    printTextForm(*this);
    ManagerGLView::getGLViewT<GLViewVuTovk>()->toggleFlightPathVisibility();
}

std::string NetMsgToggleFlightPathVisibility::toString() const
{
    return NetMsg::toString() + "   Toggling visibility of Ribbons in flight path <vector>...\n";
}

} // namespace Kelm
