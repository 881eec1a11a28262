/*
 * Tells the view the editor has gained focus, then prints the message, whose payload line is
 * empty.
 */
#include "messages/NetMsgEditorGainFocus.h"

#include "core/ManagerGLView.h"
#include "messages/CatalogText.h"
#include "view/GLViewVuTovk.h"

namespace Kelm
{

void NetMsgEditorGainFocus::onMessageArrived()
{
    ManagerGLView::getGLViewT<GLViewVuTovk>()->onEditorGainFocus();
    printTextForm(*this);
}

std::string NetMsgEditorGainFocus::toString() const { return NetMsg::toString() + payloadLine(""); }

} // namespace Kelm
