/*
 * Logs the message, then tells the view that the editor's main window has gained focus; the
 * message carries no payload.
 */
#include "messages/NetMsgMainGainFocus.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgMainGainFocus::onMessageArrived()
{
    printTextForm(*this);
    // Logged before the view reacts.
    ManagerGLView::getGLViewT<GLViewVuTovk>()->onMainGainFocus();
}

std::string NetMsgMainGainFocus::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
