/*
 * Passes the received mode string to the view's editor scatterer mode, then prints the message
 * with the mode as its payload.
 */
#include "messages/NetMsgEditorScattererModeSwitched.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgEditorScattererModeSwitched::onMessageArrived()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->setEditorScattererMode(mode);
    printTextForm(*this);
}

std::string NetMsgEditorScattererModeSwitched::toString() const { return NetMsg::toString() + payloadLine(mode); }

} // namespace Kelm
